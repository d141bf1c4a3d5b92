/*
 * Maps input/output error codes to message texts, which the constructor hands to the base class
 * while keeping the code.
 */
#include "platform/rtl/Exception.h"

std::string EInOutError::MessageFor(int code) {
    switch (code) {
        case 2: return "File not found";
        case 3: return "Invalid filename";
        case 4: return "Too many open files";
        case 5: return "File access denied";
        default: return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}
