#pragma once
// The persisted JSON text of a reflected record (a data asset, or any registered type):
// one object with one member per declared field, base type's fields first, in declared
// order, keys being the field names, no white space. Numbers of float fields are written in
// the shortest form that reads back to the same 32-bit value ("0.2", not
// "0.20000000298023224"); integers in decimal; bools as true / false; lists as arrays.
//
//   {"playerCoin":5,"playerLevelNumber":0}
//
// Reading overwrites only the fields whose keys are present, ignores keys the record does
// not have, and leaves a field whose value has the wrong type as it was (the other fields
// are still read, and the problem is reported).
#include <string>
#include <string_view>

#include "platform/data/Fields.h"

namespace easel {

// The record's JSON text. An unregistered type gives "{}".
std::string ToJsonText(const Object& record);

// Reads a JSON text into the record. Returns true when every key present was read; false
// with `error` set when the text is not a JSON object (the record is then unchanged) or when
// some keys held values of the wrong type (those fields are unchanged, the others are read).
bool ReadJsonText(Object& record, std::string_view text, std::string* error = nullptr);

// --- the JSON text format, also used by the content folder ---------------------------------

// Parses JSON text. Numbers with a fraction or exponent are kept as the nearest 32-bit float
// when they lie in its range (converted from the text directly, so a value written by
// FormatFloat reads back exactly); other numbers as doubles. On malformed text (or arrays and
// objects nested more than 512 deep) returns false with `error` naming the problem and, for
// syntax errors, the line and column.
bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr);

// Writes JSON without white space; numbers that are exactly 32-bit floats are written by
// FormatFloat, non-finite numbers as null.
std::string DumpJson(const Json& value);

// Shortest decimal text that reads back to the same float ("0.2", "1e-5", "3.4028235e38",
// "16777216", "-0.5"); negative zero is "-0.0" so that its sign survives; not-a-number and
// infinities are "null" (JSON has no such numbers).
std::string FormatFloat(float value);

}  // namespace easel
