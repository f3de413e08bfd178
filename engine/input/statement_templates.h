// Statement templates. What the reader makes of the characters at one place
// of a source file depends only on those characters, on the define options
// and on the values it inserts. A template records, for one position of an
// unchanged file, where the statement ends, the text the reader collected
// without the inserted parts, and for each inserted part the variable name
// and whether it is a value or an assignment target. Reading the statement
// there again looks the names up in the same order and puts the text
// together without going over the characters; anything a template does not
// cover is read by the reader itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/loaded_source.h"

namespace vorn {

// The define options the reader reads by.
struct ReaderOptions {
  bool case_folding = false;
  bool brace_quoting = false;
  char var_prefix = 0;
  char path_sep = 0;
  char continuation = 0;
  char modulus = 0;
  char loop_word[16] = {};

  static ReaderOptions current();
  // The options are still these.
  bool are_current() const;
};

struct StatementTemplate {
  struct Insert {
    uint16_t at = 0;      // where it goes in `text`
    bool target = false;  // an assignment target (the normalised name)
    uint16_t name = 0;    // the name as the reader collected it, in `names`
  };
  ReaderOptions options;
  // The reader must read it itself (a redirection, a bracketed expression,
  // a reference in the first word, the loop word or else ...).
  bool unfit = false;
  long end = 0;           // offset in the file after the statement
  std::string text;       // the collected text without the inserted parts
  std::vector<Insert> inserts;
  std::string names;      // the names, each ended by a zero
  // No quote or brace outside the inserted parts: the words are split in
  // place (see split_words).
  bool plain_words = false;


  const char* name_of(const Insert& insert) const { return names.c_str() + insert.name; }
};

// The template recorded at an offset of the file, or null.
const StatementTemplate* find_template(LoadedSource& source, long offset);
// Keeps a template for the offset (the file's table has a bounded size).
void keep_template(LoadedSource& source, long offset, StatementTemplate&& t);

// Statements read from their templates so far (the reader reading none).
long template_replays();
void count_template_replay();

}  // namespace vorn
