// The unset, list and renumber commands.
#include "engine/screen/console.h"
#include "engine/vars/views.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/set.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/screen/history.h"
#include "engine/commands/screen_commands.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// Clears, prints and reorders variables and views for three commands, each of which picks its
// action from the word in tok[2]. The functions here check the words and their count, then leave
// the work on the data to the variable store and mostly turn its nonzero results into reports.
// Listings that take a view argument pass it through check_view_argument first; those that must
// enter the view hold a ViewVisit, so the context's view is current again when they return. Option
// words that unset and list do not know are offered to a hook before they are reported as unknown.
constexpr const char* kViewMark = "(view) ";
constexpr size_t kViewMarkChars = 7;
constexpr int32_t kLastListedMember = 32767;

// Enters another view for a listing and puts the current view back
// afterwards (also when the listing is left by a recovery jump).
class ViewVisit {
 public:
  ViewVisit() = default;
  ViewVisit(const ViewVisit&) = delete;
  ViewVisit& operator=(const ViewVisit&) = delete;
  // The guard remembers no view itself; it goes back to the one of the context. Declared ahead of
  // view_enter, it also covers an entry that fails.
  ~ViewVisit() { enter_context_view(); }
};

// ---- unset ---------------------------------------------------------------

int unset_env(int count, char** tok) {
  if (count != 4) return report_here("Wrong argument count");
  std::string name = tok[3];
  // The prefix is allowed but not needed: with '$' as the prefix, "$HOME" and "HOME" both unset
  // HOME. An empty name or one that is not set counts as success.
  if (!name.empty() && name[0] == g_options.var_prefix) name.erase(0, 1);
  if (!name.empty() && std::getenv(name.c_str())) ::unsetenv(name.c_str());
  return 0;
}

int unset_option(const char* option) {
  if (option_match(option, "-view")) {
    // Nothing is deleted for this option; it only moves to the top view.
    if (enter_top_view() != 0) return report_store();
    return 0;
  }
  if (option_match(option, "-sys")) return var_delete("sys");
  if (option_match(option, "-call")) {
    forget_callpoints();
    return 0;
  }
  if (option_match(option, "-all")) return view_clear();
  HookArgs args;
  // The hook gets the word without its first character, the dash.
  args.text1 = option + 1;
  if (call_hook(kHookUnsetOption, args) != 0) return report_here("Unknown command option");
  return 0;
}

// ---- list ----------------------------------------------------------------

// Checks a view argument ("(view) " and the prefixed name); 0 with the
// name in `name`, otherwise the result of the report (1 when it returned 0).
int check_view_argument(const char* token, std::string& name) {
  // A report can return 0, yet the caller still has to stop, so 0 becomes 1 here. Callers pass the
  // value through rejected_status before they return it.
  auto rejected = [](int status) { return status != 0 ? status : 1; };
  if (std::strncmp(token, kViewMark, kViewMarkChars) != 0)
    return rejected(report_here("Argument is not a view"));
  const char* view = token + kViewMarkChars;
  if (!g_options.optional_prefix && !has_var_prefix(view))
    return rejected(report_here("Misplaced '%s' prefix in variable name", prefix_text()));
  // Zeroed and one longer than the size given to var_read, so the text compared below ends within
  // the array.
  char value[kNameBuffer + 1] = {};
  if (var_read(view, value, kNameBuffer) != 0) return rejected(report_store());
  // A view reads as the fixed text kViewValue, which tells it from a plain variable.
  if (!word_equal(value, kViewValue)) return rejected(report_here("Argument is not a view"));
  name = view;
  return 0;
}

// Takes the view alone (count 4) or the view and "N to M" (count 7, with the numbers in tok[4] and
// tok[6]).
int list_values(int count, char** tok) {
  if (count != 4 && count != 7) return report_here("Wrong argument count");
  int32_t first = 1, last = kLastListedMember;
  if (count == 7) {
    read_long(tok[4], first);
    read_long(tok[6], last);
    if (first < 1 || last < 1 || !word_equal(tok[5], "to"))
      return report_here("Invalid line specification");
  }
  std::string view;
  if (int r = check_view_argument(tok[3], view)) return rejected_status(r);
  const VarNode* node = var_find(view.c_str());
  if (!node) return report_store();
  FILE* out = current_output();
  int32_t position = 1;
  // Positions count the members from 1 in their stored order, whatever their names. "2 to 4" skips
  // the first member and prints up to three; a first above last prints nothing and still succeeds.
  for (const VarNode* m = first_member(node->members); m && position <= last;
       m = next_member(m), ++position)
    if (position >= first) std::fprintf(out, "%s\n", m->value.c_str());
  return 0;
}

int list_tree(int count, char** tok) {
  if (count == 3) return list_view_tree("", current_output()) != 0 ? report_store() : 0;
  if (count != 4) return report_here("Wrong argument count");
  std::string view;
  if (int r = check_view_argument(tok[3], view)) return rejected_status(r);
  int listed = 0;
  {
    // The inner block ends the visit before the result of the listing is turned into a report;
    // listed stands outside it for that reason.
    ViewVisit visit;
    if (view_enter(view.c_str()) != 0) return report_store();
    listed = list_view_tree("", current_output());
  }
  return listed != 0 ? report_store() : 0;
}

int list_one_view(const char* token) {
  std::string view;
  if (int r = check_view_argument(token, view)) return rejected_status(r);
  ViewVisit visit;
  if (view_enter(view.c_str()) != 0) return report_store();
  list_view_level(current_output(), kListWidth);
  return 0;
}

void list_history() {
  FILE* out = current_output();
  // Goes from the highest slot down to 0 and skips null and empty lines, so a partly filled
  // history prints no blank ones.
  for (int slot = CommandHistory::kSlots - 1; slot >= 0; --slot) {
    const char* line = history_line(slot);
    if (line && line[0]) std::fprintf(out, "%s\n", line);
  }
}

void list_path_cache() {
  FILE* out = current_output();
  // The second column is the address of the node in hexadecimal, not its value; the casts give %jx
  // the uintmax_t it expects.
  for (int i = 0; i < path_cache_count(); ++i)
    std::fprintf(out, "%-10s\t%jx\n", path_cache_path(i),
                 static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(path_cache_node(i))));
}

int list_option(const char* option) {
  if (option_match(option, "-call")) return list_callpoints();
  if (option_match(option, "-stat")) return status_listing();
  if (option_match(option, "-view")) {
    // The prefix takes the place of the path's first character: with '$', a view_path of ".a.b"
    // prints "$a.b". A path of one character or none prints the prefix alone.
    const std::string& path = g_ctx.view_path;
    std::fprintf(current_output(), "%c%s\n", g_options.var_prefix,
                 path.size() > 1 ? path.c_str() + 1 : "");
    return 0;
  }
  if (option_match(option, "-varc")) {
    list_path_cache();
    return 0;
  }
  if (option_match(option, "-scr"))
    return print_screen_status(option + 1) != 0 ? report_here("Unknown command option") : 0;
  HookArgs args;
  args.text1 = option + 1;
  if (call_hook(kHookListOption, args) != 0) return report_here("Unknown command option");
  return 0;
}

// ---- renumber ------------------------------------------------------------

// True when the token may name a view for renumber: it has the prefix, or
// the prefix is optional and the token is there.
bool renumber_name_ok(const char* token) {
  return has_var_prefix(token) || (g_options.optional_prefix && token[0]);
}

int report_misplaced() {
  return report_here("Misplaced '%s' in 'renumber' command", prefix_text());
}

// Fits only calls that leave their error with the store, since report_store takes no message from
// here.
int done_or_report(int result) { return result != 0 ? report_store() : 0; }

bool is_sort_option(const char* option) {
  return option_match(option, "-sort") || option_match(option, "-rsort") ||
         option_match(option, "-nsort") || option_match(option, "-nrsort");
}

// Two forms pass: a view alone (count 4), or a view, "by" and a key (count 6). The test for "by"
// comes before the count, so a wrong fifth word is a syntax error, while a "by" with no key is a
// wrong count.
int renumber_sorted(int count, char** tok) {
  const char* sort_word = tok[2] + 1;
  if (count == 4) {
    if (!renumber_name_ok(tok[3])) return report_misplaced();
    return done_or_report(view_sort_values(tok[3], sort_word));
  }
  if (!word_equal(token_at(count, tok, 4), "by")) return report_here("Syntax error in 'sort' qualifier");
  if (count != 6) return report_here("Wrong argument count");
  if (!renumber_name_ok(tok[3]) || !renumber_name_ok(tok[5])) return report_misplaced();
  return done_or_report(view_sort_by_key(tok[3], sort_word, tok[5]));
}

}  // namespace

int cmd_unset(int count, char** tok) {
  const char* word = token_at(count, tok, 2);
  // Tested ahead of the count because this option takes one word more than the other forms, which
  // need exactly three.
  if (option_match(word, "-env")) return unset_env(count, tok);
  if (count != 3) return report_here("Wrong argument count");
  if (is_option_word(word)) return unset_option(word);
  if (!g_options.optional_prefix && !has_var_prefix(word))
    return report_here("Misplaced '%s' prefix in variable name", prefix_text());
  return var_delete(word);
}

int cmd_list(int count, char** tok) {
  if (count == 2) {
    list_view_level(current_output(), kListWidth);
    return 0;
  }
  const char* word = token_at(count, tok, 2);
  if (option_match(word, "-loc")) return print_locator_status();
  if (option_match(word, "-his")) {
    list_history();
    return 0;
  }
  if (option_match(word, "-sys")) return list_view_tree("sys", current_output());
  // This option and -all check the count themselves, so they have to stand before the general test
  // for three words.
  if (option_match(word, "-value")) return list_values(count, tok);
  if (option_match(word, "-all")) return list_tree(count, tok);
  // Short form without an option: the mark and a prefixed name in one token, as in "(view) $tab"
  // with '$' as the prefix.
  if (count == 3 && std::strncmp(word, kViewMark, kViewMarkChars) == 0 &&
      has_var_prefix(word + kViewMarkChars))
    return list_one_view(word);
  if (count != 3) return report_here("Wrong argument count");
  if (!is_option_word(word)) return report_here("Argument is not a view");
  return list_option(word);
}

int cmd_renumber(int count, char** tok) {
  if (count < 3) return report_here("Wrong argument count");
  const char* word = tok[2];
  // When the prefix is optional, a word that is no option is taken as a view name, so the option
  // tests below see only option words in that mode.
  if (has_var_prefix(word) || (g_options.optional_prefix && !is_option_word(word))) {
    if (count == 3) return done_or_report(view_renumber(word));
    // "by" belongs to the sort options, so a view followed by it lacks its option; other extra
    // words are a wrong count.
    return report_here(word_equal(tok[3], "by") ? "Required option missing" : "Wrong argument count");
  }
  if (option_match(word, "-ins") || option_match(word, "-uniq")) {
    const char* view = token_at(count, tok, 3);
    if (!renumber_name_ok(view)) return report_misplaced();
    return done_or_report(option_match(word, "-ins") ? view_insert_gap(view) : view_unique(view));
  }
  if (is_sort_option(word)) return renumber_sorted(count, tok);
  return report_here("Unknown command option");
}

}  // namespace vorn
