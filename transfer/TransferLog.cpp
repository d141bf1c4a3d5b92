#include "transfer/TransferLog.h"

void TTransferLog::Open() { file_.Append(FileName); }

void TTransferLog::AppendLine(const std::string& text) {
    file_.Write(text + "\r\n");
    file_.Flush();
}

void TTransferLog::Close() { file_.Close(); }

void TTransferLog::CloseQuietly() noexcept {
    try {
        file_.Close();
    } catch (...) {
        // A failed run reports its own error, not the log's.
    }
}
