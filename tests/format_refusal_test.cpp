/*
 * Feeds malformed formats, and formats that do not suit their items, to the parser, the item check
 * and the calls that end the run, and compares the kind, item, column and wording of the fault.
 * Faults returned as values are compared in the test process. Those that end the run are provoked
 * inside EXPECT_EXIT, whose statement runs in a child process, so the loop goes on to the next
 * case. Parsed formats are kept in function statics and used again from case to case, so the tests
 * also rely on a parse leaving no trace of the one before.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "format_parse.hpp"
#include "format_vectors.hpp"
#include "program_run.hpp"
#include "signal_file/text_io.hpp"
#include "transfer.hpp"

namespace signal_file {
namespace {

// The check formatted_write makes before it writes: the format parsed, then walked over the items.
detail::TransferFault check_transfer(std::string_view format, const detail::TransferItems& items) {
  static detail::Transfer transfer;
  // A fault converts to true. A format that does not parse is reported before the items are looked
  // at, so the walk only sees a format parsed in full.
  if (const detail::TransferFault fault = transfer.parse(format)) return fault;
  return transfer.check(items, {});
}

const std::vector<testing::RecordedRefusal>& recorded_refusals() {
  // Read once, on the first call. The path is relative, so the tests have to run from the
  // directory that holds data; a table that cannot be opened throws.
  static const auto cases = testing::recorded_refusals("data/fortran_format/invalid.tsv");
  return cases;
}

// Every format the runtime refuses ends the run with status 1 and a message that names the column.
TEST(FormatRefusalDeathTest, EveryRecordedRefusalEndsTheRunNamingTheColumnAndWhatWasExpected) {
  // Without this bound a nearly empty table would let the loop pass with hardly anything checked.
  ASSERT_GT(recorded_refusals().size(), 100u);
  detail::program_run().signal_file.channel().connect(-1);
  for (const auto& refusal : recorded_refusals()) {
    const std::vector<Item> items = testing::items_of(refusal.items);
    // The pattern ties down the start and the end of what the child prints to stderr. The item
    // clause is optional because a fault of the format alone has no item to name.
    EXPECT_EXIT(formatted_write(Channel::signal_file, refusal.format, std::span<const Item>(items)),
                ::testing::ExitedWithCode(1),
                "^: the format \".*\" is invalid (for item [0-9]+ )?at column [0-9]+: .*expected.*\\.\n$")
        << refusal.line;
  }
}

// The runtime's "syntax" refusals are faults of the format (its scale-factor check among them),
// its "mismatch" refusals faults of the items against the format.
TEST(FormatRefusal, EveryRecordedRefusalIsFoundAsAFaultOfTheSameKind) {
  using Kind = detail::TransferFault::Kind;
  for (const auto& refusal : recorded_refusals()) {
    const std::vector<Item> items = testing::items_of(refusal.items);
    const detail::TransferFault fault =
        check_transfer(refusal.format, detail::TransferItems(std::span<const Item>(items)));
    const bool syntax = fault.kind == Kind::format || fault.kind == Kind::scale_factor;
    const bool mismatch = fault.kind == Kind::unsuited_item || fault.kind == Kind::no_data_to_revert;
    // Any reason other than "syntax" is held to be a mismatch.
    EXPECT_TRUE(refusal.reason == "syntax" ? syntax : mismatch) << refusal.line;
    // Columns count from 1, so 0 would mean that no place was named.
    EXPECT_GT(fault.column, 0) << refusal.line;
  }
}

TEST(ParseFormat, NamesTheColumnOfTheFaultAndWhatWasExpectedThere) {
  struct Case {
    std::string_view format;
    std::int32_t column;
    std::string_view expected;
  };
  // Columns count from 1: in "(8f9)" the parenthesis at 5 stands where the period should. A format
  // that just stops is faulted one past its end, as "(f9.3" at 6. Faults of a whole construct
  // point to its start: the opening quote, the H, or the first digit of a count, as in "1 0 0 0 0
  // 1x", which reads as 100001 across its blanks.
  constexpr Case cases[]{
      {"(8f9)", 5, "a period and a digit count were expected"},
      {"  8f9.3", 3, "an opening parenthesis was expected"},
      {"(f9.3", 6, "a comma or a closing parenthesis was expected"},
      {"(8f9                ", 5, "a period and a digit count were expected"},
      {"                    ", 1, "an opening parenthesis was expected"},
      {"(f9.3,'it''s)", 7, "a closing quote for the text that opens here was expected"},
      {"(e12.4e)", 8, "a width was expected"},
      {"(z4.5)", 5, "a minimum digit count no greater than the width was expected"},
      {"(2bn,f9.3)", 3, "an edit descriptor that takes a count was expected after the count"},
      {"(b)", 3, "a width was expected"},
      {"(f0.3e12.4)", 9, "an edit descriptor was expected"},        // F0.3E12, and then a period
      {"(f9.3e2)", 8, "a period and a digit count were expected"},  // F9.3, and then E2
      {"(g0e2)", 6, "a period and a digit count were expected"},
      {"(i3.5)", 5, "a minimum digit count no greater than the width was expected"},
      {"(2 x 9.3)", 7, "an edit descriptor that takes a count was expected after the count"},
      {"(10habc)", 4, "as many characters after H as its count were expected"},
      {"(f9.3,$)", 7, "an edit descriptor was expected"},
      {"(-f9.3)", 3, "the digits of a scale factor were expected"},
      {"(2sp,f9.3)", 3, "an edit descriptor that takes a count was expected after the count"},
      {"(1p,2p i3)", 8,
       "a comma, a slash, a closing parenthesis or an F, E, EN, ES, D or G edit descriptor was expected after the "
       "scale factor"},
      {"(1p", 4, "a comma or a closing parenthesis was expected"},
      {"(f9.3,1 0 0 0 0 1x)", 7,
       "a number of at most 100000 was expected, as a record holds at most 100000 characters"},
      {"(((((((((((((((((f9.3)))))))))))))))))", 17, "groups nested at most 16 deep were expected"},
      {"(100000(100000(100000x)))", 2, "a group that repeats at most 1000000 edits in all was expected"},
      {"(f9.3,10(100000/))", 7, "a group that repeats at most 1000000 edits in all was expected"},
      {"(20(50000()))", 2, "a group that repeats at most 1000000 edits in all was expected"},
  };
  static detail::ParsedFormat parsed;
  std::string slashes = "(";
  // Nine times 100000 slashes and 99999 X edits make 999999, which passes. A tenth 100000 and one
  // X make 1000001, which is refused at column 1, since no single group is to blame.
  for (int i = 0; i < 9; ++i) slashes += "100000/,";
  EXPECT_FALSE(detail::parse_format(slashes + "99999x)", parsed));
  const detail::FormatFault too_many_edits = detail::parse_format(slashes + "100000/,1x)", parsed);
  EXPECT_EQ(too_many_edits.column, 1);
  EXPECT_EQ(too_many_edits.expected, "a format that holds at most 1000000 edits in all was expected");
  for (const Case& c : cases) {
    const detail::FormatFault fault = detail::parse_format(c.format, parsed);
    EXPECT_EQ(fault.column, c.column) << c.format;
    EXPECT_EQ(fault.expected, c.expected) << c.format;
  }
}

TEST(ParseFormat, AcceptsWhatGnuFortranAcceptsWhereTheMeaningIsPlain) {
  static detail::ParsedFormat parsed;
  // Several of these are near neighbours of refused formats: 9(100000/) passes where 10(100000/)
  // does not, and the nested counts of 100000 pass around a data edit but not around an X. Text
  // after the last parenthesis is ignored, and "2 2f9.3" has a blank within its count.
  for (const std::string_view format :
       {"(f9.3,)", "(x,f5.1)", "(1PE12.4)", "(f6.2/f6.2)", "(\"x\"f6.2)", "(bn,bz,f6.2)", "(2 2f9.3)", "(f6.2)xyz",
        "(s,ss,sp,f6.2)", "(100000(100000(f9.3)))", "(9(100000/))", "(2(50000()))", "(1p/f9.3)", "(-1p)",
        "(1p 2x,es9.2)", "(e0.3,d0.2,en0.1e0,es0.4e3,g0,g0.5,f0.0)", "(e11.2e0)", "(e0.0,d0.0,en0.0,es0.0,g0.0,g0.0e2)",
        "(f0.3e2,f0.0e0)"}) {
    const detail::FormatFault fault = detail::parse_format(format, parsed);
    EXPECT_FALSE(fault) << format << " at " << fault.column << ": " << fault.expected;
  }
}

// The whole transfer is checked before any record of it is written.
TEST(FormatRefusalDeathTest, AFaultFoundByWalkingTheItemsComesBeforeAnyOutput) {
  // A writable array, because mkstemp puts the name it chose in place of the X's; unlink needs
  // that name later.
  char path[] = "/tmp/format_refusal_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  // Runs in the child, so only the child's standard output is redirected to the file.
  const auto write_then_fault = [fd] {
    ::dup2(fd, STDOUT_FILENO);
    // The first two items suit their edits and would fill two records; 3.5 then meets I5 at column
    // 12. Output written while walking would therefore already be in the file.
    formatted_write(Channel::console_output, "(f6.2/f6.2/i5)", {1.5f, 2.5f, 3.5f});
  };
  EXPECT_EXIT(write_then_fault(), ::testing::ExitedWithCode(1),
              "for item 3 at column 12: an F, E, EN, ES, D, G, B, O or Z");
  // The offset of the end is the file's size, so 0 shows that the child wrote nothing.
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), 0);
  ::close(fd);
  ::unlink(path);
}

TEST(CheckRealFormatDeathTest, RefusesWhatCouldFailForSomeRealAndWritesNothing) {
  struct Case {
    std::string_view format;
    std::int32_t count;
    // Searched for as a regular expression anywhere in stderr, so a part of the message is enough.
    std::string_view message;
  };
  // An edit that no real can take is refused even where the count would not reach it, as I5 after
  // one F9.3 or after a colon. Items left without a data edit are faulted one past the last
  // parenthesis: "(1x)" is 4 characters long, hence column 5. E12.4 has 4 digits, which allows -3P
  // to 5P.
  constexpr Case refused[]{
      {"(8i5)", 0, "invalid at column 3: an F, E, EN, ES, D, G, B, O or Z edit descriptor was expected for a real"},
      {"(f9.3,i5)", 1, "invalid at column 7: an F, E"},
      {"(1x)", 3, "for item 1 at column 5: a data edit descriptor was expected"},
      {"(f9.3,2(/\"r\"))", 2, "for item 2 at column 15: a data edit descriptor was expected"},
      {"(e10.0)", 1, "for item 1 at column 2: a scale factor of 1P was expected"},
      {"(-4pe12.4)", 1, "for item 1 at column 5: a scale factor from -3P to 5P was expected"},
      {"(f9.3,:,i5)", 1, "invalid at column 9: an F, E"},
      {"(g10.0)", 1, "for item 1 at column 2: a scale factor of 1P was expected"},
      {"(a)", 0, "an F, E, EN, ES, D, G, B, O or Z edit descriptor was expected for a real"},
      {"(f8.3", 0, "invalid at column 6: a comma or a closing parenthesis was expected"},
  };
  for (const Case& c : refused) {
    EXPECT_EXIT(check_real_format(c.format, c.count), ::testing::ExitedWithCode(1), std::string(c.message)) << c.format;
  }
  // With a count of 0 no item needs a data edit, so "(1x)" passes here and fails above with 3.
  // Likewise 1P makes E10.0 acceptable, and -3P is the lowest scale factor E12.4 takes.
  constexpr Case accepted[]{
      {"(8f9.3)", 0, ""}, {"(8f9.3)", 66'000, ""}, {"(1x)", 0, ""},   {"(1pe10.0)", 5, ""},
      {"(g10.3)", 1, ""}, {"(es10.0)", 1, ""},     {"(f0.3)", 1, ""}, {"(-3pe12.4)", 1, ""},
  };
  for (const Case& c : accepted) {
    // An accepted format lets the check return, and EXPECT_EXIT needs the child to exit, hence the
    // _Exit. The extra parentheses keep the comma from splitting the macro's arguments.
    EXPECT_EXIT((check_real_format(c.format, c.count), std::_Exit(0)), ::testing::ExitedWithCode(0), "^$") << c.format;
  }
}

// The samples of a signal are checked as runs of one edit, at once where no value can fail;
// they must meet the fault that the same reals met one by one in a list of items do.
TEST(FormatRefusal, TheSamplesOfASignalMeetTheFaultsOfTheSameItemsInAList) {
  struct Case {
    std::string_view format;
    std::size_t count;
    std::size_t odd_one;  // from 1: the item that is 1e-3 rather than 1.5; 0: none
    detail::TransferFault::Kind kind;
    std::size_t item;
  };
  using Kind = detail::TransferFault::Kind;
  // For the record length, 11111 fields of 9 fill 99999 characters and the next would end at
  // 100008, past the 100000 allowed, so item 11112 is at fault. In the format with 2(50000x), two
  // fields and 100000 blanks come before item 3.
  constexpr Case cases[]{
      {"(8f9.3)", 100'000, 0, Kind::none, 0},
      {"(-6p,8g13.5)", 1000, 0, Kind::none, 0},
      {"(-6p,8g13.5)", 1000, 777, Kind::scale_factor, 777},  // only 1e-3 takes the E form
      {"(f9.3,(-6p,g13.5))", 1000, 999, Kind::scale_factor, 999},
      {"(e12.4,(e12.4,-5p))", 100, 0, Kind::scale_factor, 3},  // -5P holds from the first reversion
      {"(100000f9.3)", 11'112, 0, Kind::record_length, 11'112},
      {"(2f9.3,(2(50000x),f9.3))", 5, 0, Kind::record_length, 3},
      {"(8f9.3,i5)", 20, 0, Kind::unsuited_item, 9},
      {"(f9.3,(1x))", 3, 0, Kind::no_data_to_revert, 2},
      {"(sp,f5.1,(f0.1,ss))", 10'000, 0, Kind::none, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> reals(c.count, 1.5f);
    if (c.odd_one != 0) reals[c.odd_one - 1] = 1e-3f;
    // The same values in the same order, so any difference between the two results comes from the
    // way they are walked.
    const std::vector<Item> items(reals.begin(), reals.end());
    const detail::TransferFault as_samples =
        check_transfer(c.format, detail::TransferItems(std::span<const float>(reals)));
    const detail::TransferFault as_items =
        check_transfer(c.format, detail::TransferItems(std::span<const Item>(items)));
    EXPECT_EQ(as_samples.kind, c.kind) << c.format;
    EXPECT_EQ(as_samples.item, c.item) << c.format;
    EXPECT_EQ(as_items.kind, as_samples.kind) << c.format;
    EXPECT_EQ(as_items.item, as_samples.item) << c.format;
    // The table gives no column; the two walks only have to agree on it.
    EXPECT_EQ(as_items.column, as_samples.column) << c.format;
  }
}

// A check that read the samples is taken again without walking them only while they stay the
// same and no more bytes come before them: otherwise they are checked anew, and met with their
// fault.
TEST(FormatRefusal, ASecondCheckOfChangedSamplesFindsTheirFault) {
  std::vector<float> samples(1000, 1.5f);
  for (const std::string_view format : {"(-6p,8g13.5)", "(8f0.3)"}) {
    EXPECT_TRUE(real_format_refusal(format, samples).empty()) << format;
    // The second call repeats the first with nothing changed, which is when the samples need not
    // be walked again.
    EXPECT_TRUE(real_format_refusal(format, samples).empty()) << format;
  }
  // The vector keeps its address and size, so only a look at the values can tell that the earlier
  // result no longer holds.
  samples[777] = 1e-3f;  // takes G's E form, which -6P forbids
  EXPECT_FALSE(real_format_refusal("(-6p,8g13.5)", samples).empty());
  samples[777] = 1.5f;
  EXPECT_TRUE(real_format_refusal("(-6p,8g13.5)", samples).empty());
  // The last argument is the number of bytes that come before the samples. At the maximum there is
  // no room left, so samples that passed just now are refused.
  EXPECT_FALSE(real_format_refusal("(-6p,8g13.5)", samples, max_transfer_bytes).empty());
}

}  // namespace
}  // namespace signal_file
