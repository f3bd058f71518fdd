// Every prompt of every program meets every kind of bad reply, with good answers at all the
// other prompts. A refused reply ends the run with status 1, one diagnostic line that quotes
// the reply and names the prompt, nothing on standard output after that prompt, and no file.
// A reply that may be taken leaves the run exactly as the good answer does.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "one_diagnostic.hpp"
#include "program_dialogs.hpp"
#include "program_harness.hpp"

namespace program_harness {
namespace {

using namespace std::string_literals;

const std::string megabyte_of_digits(1 << 20, '7');
const std::string megabyte_of_x(1 << 20, 'x');

// How a run with the bad reply ends.
struct Expectation {
  enum class Outcome {
    refused,         // status 1 at this prompt; the diagnostic holds `quote` and `reason`
    as_good_answer,  // exactly the run of the good answers
    file_named,      // as the good answers, but the file is named `file_name`
    writer_refused,  // status 2 at the writer, which names the file `file_name`; the diagnostic holds `reason`
  };
  Outcome outcome = Outcome::as_good_answer;
  std::string quote;
  std::string reason;
  std::string file_name;
  bool names_prompt = true;  // a refused format is named by its own text instead
  std::string warning = {};  // the one line on standard error of a run that goes on, if any
};

Expectation refused(std::string quote, std::string reason) {
  return {Expectation::Outcome::refused, std::move(quote), std::move(reason), {}};
}
Expectation format_refused(std::string quote, std::string reason) {
  Expectation expectation = refused(std::move(quote), std::move(reason));
  expectation.names_prompt = false;
  return expectation;
}
// A file name refused at its prompt, quoted as the name is.
Expectation name_refused(std::string quote, std::string reason) {
  Expectation expectation = refused(std::move(quote), std::move(reason));
  expectation.names_prompt = false;
  return expectation;
}
Expectation as_good_answer() { return {}; }
Expectation file_named(std::string name) { return {Expectation::Outcome::file_named, {}, {}, std::move(name)}; }
Expectation warned(Expectation expectation, std::string warning) {
  expectation.warning = std::move(warning);
  return expectation;
}
// A format reply that does not begin with "(", quoted as the warning quotes it.
Expectation default_format_used(const std::string& quote) {
  return warned(as_good_answer(),
                "the format reply " + quote + " does not begin with \"(\", so the default \"(8f9.3)\" is used.");
}
Expectation writer_refused(std::string name, std::string reason) {
  return {Expectation::Outcome::writer_refused, {}, std::move(reason), std::move(name)};
}

// A reply is the bytes of its line, without the LF; none means that input ends at the prompt.
struct BadReply {
  std::string name;
  std::optional<std::string> line;  // none: input ends before the reply
  std::string before;               // lines sent before the reply, e.g. blank lines
  Expectation expectation;
};

const std::string not_whole = "is not a whole number.";
const std::string not_number = "is not a number.";
const std::string not_finite = "is not a finite number.";
const std::string no_value = "holds no value.";
const std::string beyond_integer = "is beyond the range of a 32-bit integer.";
const std::string beyond_real = "is beyond the range of a 32-bit real.";
const std::string too_long = "is too long to be a number.";
const std::string bad_repeat = "has a repeat count that is not a whole number from 1 to 2147483647.";
const std::string input_ended = "input ended before a reply";

const std::string rest_not_read = "the rest of the line is not read.";

// The good answer taken from a reply with more after it, quoted as the warning quotes it.
Expectation partly_taken(const std::string& value, const std::string& quote, const std::string& why) {
  return warned(as_good_answer(), "only " + value + " was taken from the reply " + quote + "; " + why);
}

BadReply bad(std::string name, std::string line, Expectation expectation) {
  return {std::move(name), std::move(line), {}, std::move(expectation)};
}

// What a number prompt meets; `good` is the answer that passes there.
std::vector<BadReply> number_replies(ReplyKind kind, std::string_view good_answer) {
  const bool whole = kind == ReplyKind::whole_number;
  const std::string good(good_answer);
  const std::string long_quote = "\"" + megabyte_of_digits.substr(0, 40) + "...\"";
  std::vector<BadReply> replies{
      bad("not_a_number", "abc", refused("\"abc\"", whole ? not_whole : not_number)),
      bad("infinity", "Inf", refused("\"Inf\"", whole ? not_whole : not_finite)),
      bad("minus_infinity", "-infinity", refused("\"-infinity\"", whole ? not_whole : not_finite)),
      bad("nan", "NaN", refused("\"NaN\"", whole ? not_whole : not_finite)),
      bad("lone_comma", ",", refused("\",\"", no_value)),
      bad("lone_slash", " /", refused("\"/\"", no_value)),
      bad("repeat_without_value", "3*", refused("\"3*\"", no_value)),
      bad("zero_repeat", "0*5", refused("\"0*5\"", bad_repeat)),
      bad("sixty_digits", "1" + std::string(59, '0'),
          refused("\"1" + std::string(39, '0') + "...\"", whole ? beyond_integer : beyond_real)),
      bad("megabyte_of_digits", megabyte_of_digits, refused(long_quote, too_long)),
      bad("nul_inside",
          "1\0"s
          "2",
          refused(R"("1\x002")", whole ? not_whole : not_number)),
      bad("non_utf8", "\xff\xfe", refused(R"("\xff\xfe")", whole ? not_whole : not_number)),
      // From a pipe a value with more after it is taken, as scripts rely on that, with a warning.
      bad("megabyte_after_value", good + " " + megabyte_of_x,
          partly_taken(good, "\"" + (good + " " + megabyte_of_x).substr(0, 40) + "...\"", rest_not_read)),
      bad("junk_after_comma", good + ",junk", partly_taken(good, "\"" + good + ",junk\"", rest_not_read)),
      bad("second_value", good + " 7", partly_taken(good, "\"" + good + " 7\"", rest_not_read)),
      bad("comma_and_digits", good + ",25",
          partly_taken(good, "\"" + good + ",25\"",
                       good.find('.') != std::string::npos ? rest_not_read
                       : whole                             ? "a whole number is written without a comma."
                                                           : "the decimal mark is a point.")),
      bad("blanks_and_tabs_after_value", good + " \t  ", as_good_answer()),
      bad("crlf", good + "\r", as_good_answer()),
      bad("leading_blanks", " \t " + good, as_good_answer()),
      bad("repeat_count", "1*" + good, as_good_answer()),
      {"blank_lines_before", good, "\n   \n\t\r\n", as_good_answer()},
      {"blank_lines_then_end", std::nullopt, "\n \r\n", refused("", input_ended)},
      {"end_of_input", std::nullopt, "", refused("", input_ended)},
  };
  if (whole) {
    replies.push_back(bad("real", "2.5", refused("\"2.5\"", not_whole)));
    replies.push_back(bad("exponent", "1e3", refused("\"1e3\"", not_whole)));
    replies.push_back(bad("above_range", "2147483648", refused("\"2147483648\"", beyond_integer)));
    replies.push_back(bad("below_range", "-2147483649", refused("\"-2147483649\"", beyond_integer)));
  } else {
    replies.push_back(bad("above_range", "3.5e38", refused("\"3.5e38\"", beyond_real)));
    replies.push_back(bad("below_range", "-1e39", refused("\"-1e39\"", beyond_real)));
  }
  return replies;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// Replies that are any text to a text prompt and mean the same as the good answer there.
std::vector<BadReply> any_text_replies(std::string_view good_answer, std::string megabyte_line) {
  const std::string good(good_answer);
  return {
      bad("crlf", good + "\r", as_good_answer()),
      bad("lone_comma", ",", as_good_answer()),
      bad("lone_slash", "/", as_good_answer()),
      bad("nul", "\0"s, as_good_answer()),
      bad("non_utf8", "\xff\xfe", as_good_answer()),
      bad("inf", "Inf", as_good_answer()),
      bad("megabyte_line", std::move(megabyte_line), as_good_answer()),
  };
}

std::vector<BadReply> text_replies(ReplyKind kind, std::string_view good) {
  switch (kind) {
    case ReplyKind::file_name:
      return {
          bad("crlf", std::string(good) + "\r", as_good_answer()),
          // The whole reply names the file, up to 4096 bytes.
          bad("megabyte_line", "sig.dat" + megabyte_of_x,
              name_refused("\"sig.dat" + std::string(33, 'x') + "...\"",
                           "is refused: its 1048583 bytes are more than the 4096 a name may hold.")),
          bad("more_than_10_characters", "tel120k.dat", file_named("tel120k.dat")),
          bad("long_name", std::string(200, 'n') + ".dat", file_named(std::string(200, 'n') + ".dat")),
          bad("trailing_blanks", "sig1.dat   ", file_named("sig1.dat")),
          bad("lone_comma", ",", file_named(",")),
          bad("non_utf8", "\xff\xfe.dat", file_named("\xff\xfe.dat")),
          bad("leading_blank", " sig.dat", file_named(" sig.dat")),
          bad("empty", "", writer_refused("", "the file name is blank")),
          bad("blank", "   ", writer_refused("", "the file name is blank")),
          bad("nul", "a\0b"s, writer_refused("a\0b"s, "the file name holds a NUL character")),
          bad("lone_slash", "/", writer_refused("/", "\"/\" could not be written: Is a directory")),
          bad("dot_dot", "..", writer_refused("..", "\"..\" could not be written: Is a directory")),
          {"end_of_input", std::nullopt, "", refused("", input_ended)},
      };
    case ReplyKind::text: {
      std::vector<BadReply> replies = any_text_replies(good, std::string(1 << 20, 'n'));
      replies.push_back(bad("empty", "", as_good_answer()));
      // From a pipe only a lone y applies the taper; a yes-like reply taken as no is warned of.
      for (const auto& [name, yes_like] : std::map<std::string, std::string>{
               {"capital_y", "Y"}, {"yes", "yes"}, {"y_after_a_blank", " y"}, {"yes_please", "Yes please"}}) {
        replies.push_back(bad(name, yes_like,
                              warned(as_good_answer(), "the reply \"" + trimmed(yes_like) +
                                                           "\" to \"Apply sine taper? (y/n):\" is taken as no: only "
                                                           "a lone lower-case y means yes.")));
      }
      replies.push_back({"end_of_input", std::nullopt, "", refused("", input_ended)});
      return replies;
    }
    case ReplyKind::format: {
      std::vector<BadReply> replies = any_text_replies(good, megabyte_of_x);
      // Replies that do not begin with "(", each as the warning quotes it.
      const std::map<std::string, std::string> not_a_format{
          {"lone_comma", R"(",")"}, {"lone_slash", R"("/")"},
          {"nul", R"("\x00")"},     {"non_utf8", R"("\xff\xfe")"},
          {"inf", R"("Inf")"},      {"megabyte_line", "\"" + megabyte_of_x.substr(0, 40) + "...\""}};
      for (BadReply& reply : replies) {
        if (const auto quote = not_a_format.find(reply.name); quote != not_a_format.end()) {
          reply.expectation = default_format_used(quote->second);
        }
      }
      replies.push_back(bad("blank", "   ", as_good_answer()));
      replies.push_back(bad("default_format_crlf", "(8f9.3)\r", as_good_answer()));
      replies.push_back(bad("megabyte_of_parentheses", std::string(1 << 20, '('),
                            format_refused("\"((((((((((((((((((((\"",
                                           "groups nested at most 16 deep were expected; the reply of 1048576 "
                                           "characters was cut to its first 20.")));
      replies.push_back(
          bad("unclosed", "(8f9.3", format_refused("\"(8f9.3\"", "a comma or a closing parenthesis was expected.")));
      replies.push_back({"end_of_input", std::nullopt, "", refused("", input_ended)});
      return replies;
    }
    case ReplyKind::closing: {
      std::vector<BadReply> replies = any_text_replies(good, std::string(1 << 20, 'n'));
      replies.push_back(bad("empty", "", as_good_answer()));
      // From a pipe only a first lower-case y asks for another signal; a yes-like reply taken as
      // no is warned of.
      for (const auto& [name, yes_like] :
           std::map<std::string, std::string>{{"capital_y", "Y"}, {"y_after_a_blank", " y"}, {"capital_yes", "YES"}}) {
        replies.push_back(bad(name, yes_like,
                              warned(as_good_answer(), "the reply \"" + trimmed(yes_like) +
                                                           "\" to \"Done. Another signal? (y/n)\" is taken as no: "
                                                           "only a reply beginning with a lower-case y means yes.")));
      }
      replies.push_back({"end_of_input", std::nullopt, "", as_good_answer()});
      return replies;
    }
    case ReplyKind::whole_number:
    case ReplyKind::real: break;
  }
  return {};
}

struct Case {
  const ProgramDialog* dialog;
  std::size_t prompt;
  BadReply reply;
};

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const ProgramDialog& dialog : program_dialogs()) {
    for (std::size_t p = 0; p < dialog.prompts.size(); ++p) {
      const Prompt& prompt = dialog.prompts[p];
      const bool number = prompt.kind == ReplyKind::whole_number || prompt.kind == ReplyKind::real;
      for (BadReply& reply :
           number ? number_replies(prompt.kind, prompt.answer) : text_replies(prompt.kind, prompt.answer)) {
        cases.push_back({&dialog, p, std::move(reply)});
      }
    }
  }
  return cases;
}

std::string input_of(const Case& c) {
  std::string input = c.dialog->answers(0, c.prompt) + c.reply.before;
  if (!c.reply.line) return input;
  return input + *c.reply.line + "\n" + c.dialog->answers(c.prompt + 1, c.dialog->prompts.size());
}

// The run of the good answers, made once per program.
const ProgramRun& good_run(const ProgramDialog& dialog) {
  static std::map<std::string_view, ProgramRun> runs;
  auto found = runs.find(dialog.name);
  if (found == runs.end()) {
    found = runs.emplace(dialog.name, run_program(dialog.path, dialog.answers(0, dialog.prompts.size()))).first;
  }
  return found->second;
}

// The good run's standard output up to and including the line of the prompt.
std::string output_through(const ProgramDialog& dialog, std::size_t prompt) {
  const std::string& output = good_run(dialog).standard_output;
  std::size_t end = 0;
  for (std::size_t p = 0; p <= prompt; ++p) {
    const std::string line = std::string(dialog.prompts[p].shown) + "\n";
    end = output.find(line, end);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the good run did not show " << line;
      return output;
    }
    end += line.size();
  }
  return output.substr(0, end);
}

std::size_t format_prompt(const ProgramDialog& dialog) {
  for (std::size_t p = 0; p < dialog.prompts.size(); ++p) {
    if (dialog.prompts[p].kind == ReplyKind::format) return p;
  }
  ADD_FAILURE() << dialog.name << " has no format prompt";
  return 0;
}

std::string warning_line(const ProgramDialog& dialog, const Expectation& expected) {
  return expected.warning.empty() ? "" : std::string(dialog.name) + ": " + expected.warning + "\n";
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.dialog->name << " prompt " << c.prompt + 1 << " " << c.reply.name;
}

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, IsRefusedAtItsPromptOrTakenAsTheGoodAnswer) {
  const Case& c = GetParam();
  const ProgramDialog& dialog = *c.dialog;
  const ProgramRun& good = good_run(dialog);
  ASSERT_EQ(good.exit_status, 0) << good.standard_error;
  ASSERT_EQ(good.files.size(), 1u);

  const ProgramRun run = run_program(dialog.path, input_of(c));
  const Expectation& expected = c.reply.expectation;
  switch (expected.outcome) {
    case Expectation::Outcome::refused:
      expect_one_diagnostic(run, 1, std::string(dialog.name));
      EXPECT_NE(run.standard_error.find(expected.reason), std::string::npos) << run.standard_error;
      EXPECT_NE(run.standard_error.find(expected.quote), std::string::npos) << run.standard_error;
      if (expected.names_prompt) {
        EXPECT_NE(run.standard_error.find("to \"" + trimmed(dialog.prompts[c.prompt].shown) + "\""), std::string::npos)
            << run.standard_error;
      }
      EXPECT_EQ(run.standard_output, output_through(dialog, c.prompt));
      EXPECT_TRUE(run.files.empty()) << run.files.begin()->first;
      break;
    case Expectation::Outcome::as_good_answer:
      EXPECT_EQ(run.exit_status, 0) << run.standard_error;
      EXPECT_EQ(run.standard_error, warning_line(dialog, expected));
      EXPECT_EQ(run.standard_output, good.standard_output);
      EXPECT_EQ(run.files, good.files);
      break;
    case Expectation::Outcome::file_named:
      EXPECT_EQ(run.exit_status, 0) << run.standard_error;
      EXPECT_EQ(run.standard_error, warning_line(dialog, expected));
      EXPECT_EQ(run.files, (FileMap{{expected.file_name, good.files.begin()->second}}));
      break;
    case Expectation::Outcome::writer_refused: {
      expect_one_diagnostic(run, 2, std::string(dialog.name));
      EXPECT_NE(run.standard_error.find(expected.reason), std::string::npos) << run.standard_error;
      const std::string name = (expected.file_name + std::string(10, ' ')).substr(0, 10);
      EXPECT_EQ(run.standard_output, output_through(dialog, format_prompt(dialog)) + "Signal is written into file " +
                                         name + "\n format: (8f9.3)             \n");
      EXPECT_TRUE(run.files.empty()) << run.files.begin()->first;
      break;
    }
  }
}

std::string name_of(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.dialog->name) + "_prompt" + std::to_string(c.prompt + 1) + "_" + c.reply.name;
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, BadInput, testing::ValuesIn(all_cases()), name_of);

}  // namespace
}  // namespace program_harness
