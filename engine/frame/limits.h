// Fixed limits of the language. They are behaviour, not memory layout:
// storage is std::string/std::array and every limit is checked where it
// applies.
#pragma once
#include <cstdint>

namespace vorn {

inline constexpr char kIdentLine[] = "VORN Command Interpreter - Screen and Script Host V3.0e";
// The identification line as a writable text (entry 0 of a statement).
char* identification_text();
inline constexpr const char* kVersionText = "V3.0e";

inline constexpr int kVectorEntries = 64;     // statement vector entries
inline constexpr int kStatementBuffer = 1024; // statement text buffers
inline constexpr int kMaxWordChars = 118;     // longest word
inline constexpr int kTokenSizeLimit = 120;   // "token size" constraint
inline constexpr int kNameBuffer = 120;       // variable reference / name
inline constexpr int kMaxValueChars = 100;    // stored values are cut here
inline constexpr int kValueBuffer = 1024;     // set/setblock/read buffer
inline constexpr int kTargetField = 60;       // redirection target, names
inline constexpr int kKeywordField = 15;      // keyword define options
inline constexpr int kPromptField = 30;
inline constexpr int kTrackedSlots = 10;      // tracked-file table
inline constexpr int kArgStackDepth = 25;     // saved arg views
inline constexpr int kArgCountLimit = 64;     // "arg count"
inline constexpr int kInstanceCount = 10;     // instance numbers 0..9

inline constexpr char kValueQuote = 4;        // marks inserted values

}  // namespace vorn
