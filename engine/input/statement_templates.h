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
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/options.h"
#include "engine/input/loaded_source.h"
#include "engine/vars/bound_path.h"

namespace vorn {

// The define options the reader reads by (and the commands bound to a
// template decide by): the character and switch options, and the keyword
// texts by their count of changes.
struct ReaderOptions {
  uint64_t switches = 0;
  uint32_t keywords = 0;

  static ReaderOptions current() {
    return {g_options.packed_switches(), KeywordEpoch::now()};
  }
  // The options are still these.
  bool are_current() const {
    return switches == g_options.packed_switches() && keywords == KeywordEpoch::now();
  }
};

// What a layer above the reader made of a template (the command bound to
// it); the template owns it and drops it with itself.
class TemplateBinding {
 public:
  virtual ~TemplateBinding() = default;
};

struct StatementTemplate {
  struct Insert {
    uint16_t at = 0;      // where it goes in `text`
    bool target = false;  // an assignment target (the normalised name)
    uint16_t name = 0;    // the name as the reader collected it, in `names`
    // The name bound to the variable it reads or names.
    mutable BoundPath path;
  };
  // A word of the statement once the inserts are in: where it starts in
  // the text put together (without the inserts before it, of which there
  // are `inserts_before`), and what it holds, for the token size.
  struct Word {
    uint16_t start = 0;
    uint8_t inserts_before = 0;
    bool value = false;        // the word is the value of an insert
    uint8_t literal = 0;       // characters of `text` in the word
    uint8_t first_insert = 0;  // the inserts in the word
    uint8_t insert_count = 0;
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
  // For plain words: `text` with its blanks as the zeros that end the
  // words, and where the words are; `words_known` when every word is
  // there (no character the split gives another meaning, not too many).
  std::string split_text;
  std::vector<Word> words;
  std::vector<uint8_t> words_with_inserts;  // whose length varies
  bool words_known = false;
  // Statements read from the template.
  mutable uint32_t replays = 0;
  mutable std::unique_ptr<TemplateBinding> binding;
  // The template found after this one last time, at that offset.
  mutable long next_offset = -1;
  mutable const StatementTemplate* next = nullptr;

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
