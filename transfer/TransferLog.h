#pragma once
// The transfer log "tmp.txt" in the working directory: one line per
// confirmation a run takes up, the billboard's identifier, handed to the
// system before any statement of that row runs. Never created here.
#include <string>

#include "platform/rtl/TextFile.h"

class TTransferLog {
public:
    static constexpr const char* FileName = "tmp.txt";

    // Opens the existing file for appending; other writers are shut out
    // until Close. EInOutError 2, 5 or 32 (another writer holds it).
    void Open();
    // Writes the line and CR LF and hands them to the system at once, in
    // one flush: a line whose write fails part-way is cut back out, so the
    // next run's line never continues it.
    void AppendLine(const std::string& text);
    void Close();
    // Closes without raising: the clean-up of a failed run.
    void CloseQuietly() noexcept;
    bool IsOpen() const noexcept { return file_.IsOpen(); }

private:
    TTextFile file_;
};
