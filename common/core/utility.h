#pragma once
// Global logging, the table dump, and the small text and maths additions every module uses; also
// the text form of numbers used wherever a number is joined into a text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/ext/vector_float1.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class ScriptTable;
class ScriptValue;

// "%Y-%m-%d  %H:%M:%S  " local time, then the message, to the engine's log at its level.
void LOG(std::string_view log);
void LOG(double log);
void WARNING(std::string_view log);
void ERROR(std::string_view log);

// At most 14 significant digits, no trailing zeros, no point for whole numbers (720, 1.5, 0.25);
// exponent form only below 1e-4 or from 1e14.
std::string numberText(double value);

// The dump of a table (paths for tables met before, cycles included), one LOG line per line.
void Print_Table(const std::shared_ptr<ScriptTable>& root);
// The dump's lines, without logging them.
std::vector<std::string> tableDumpLines(const std::shared_ptr<ScriptTable>& root);

// Waits n seconds on the calling thread; nothing unless n > 0 (NaN included). Raises
// "Sleep needs a finite number of seconds" for an infinite n.
void Sleep(double n);

// Number of keys; 0 for an absent table.
std::size_t getTableCount(const std::shared_ptr<ScriptTable>& t);
// True for an absent table or one without keys.
bool tableEmpty(const std::shared_ptr<ScriptTable>& list);

// The maximal runs of s without a character of the separator set p. p is written as the inside of
// a character class: plain characters, ranges (a-z), %-escapes (%s %d %a %p %w %x %l %u %c %g and
// their upper-case complements, %% and %<punctuation> for the character itself), and a leading ^
// that takes the complement. A p ending in a lone % raises "malformed pattern (ends with '%')".
std::vector<std::string> split(std::string_view s, std::string_view p);

// Every letter outside a %-escape becomes the class of its two cases: "a%dB" -> "[aA]%d[bB]".
std::string caseinsensitive(std::string_view pattern);

// A vector of one to four components.
using ScriptVector = std::variant<glm::vec1, glm::vec2, glm::vec3, glm::vec4>;
std::size_t vectorSize(const ScriptVector& v);
float vectorComponent(const ScriptVector& v, std::size_t i);

// "x[,y[,z[,w]]]" -> a vector of that many components; nothing for any other count or for a piece
// that is not a number.
std::optional<ScriptVector> tovector(std::string_view str);

// minValue when v < minValue (tested first), else maxValue when v > maxValue, else v.
double clamp(double v, double minValue, double maxValue);

// The seconds a frame time moves a clock on by: a time that is not finite or is negative counts
// as none.
double elapsedSeconds(double seconds);
