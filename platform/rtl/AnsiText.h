#pragma once
// The program's byte texts are in Windows-1251, the connection's character
// set; the window and the boxes speak UTF-8. These convert at that edge.
#include <string>

std::string Win1251ToUtf8(const std::string& bytes);
// Characters without a Windows-1251 byte become '?'.
std::string Utf8ToWin1251(const std::string& utf8);
// For texts of unknown origin (error messages): valid UTF-8 stays as it
// is, anything else is read as Windows-1251.
std::string DisplayText(const std::string& bytes);
