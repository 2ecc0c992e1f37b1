#pragma once
// Global logging and the text form of numbers used wherever a number is joined into a text.
#include <string>
#include <string_view>

// "%Y-%m-%d  %H:%M:%S  " local time, then the message, to the engine's log at its level.
void LOG(std::string_view log);
void LOG(double log);
void WARNING(std::string_view log);
void ERROR(std::string_view log);

// At most 14 significant digits, no trailing zeros, no point for whole numbers (720, 1.5, 0.25).
std::string numberText(double value);
