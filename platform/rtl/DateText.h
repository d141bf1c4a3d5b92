#pragma once
// A calendar day written by a short date pattern.
#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

std::string FormatDate(const std::string& pattern, TDate day, const TFormatSettings& settings);
// By the program's short date pattern and settings.
std::string DateToStr(TDate day);
