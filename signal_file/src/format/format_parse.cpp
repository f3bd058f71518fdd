#include "format_parse.hpp"

#include <algorithm>

#include "character_class.hpp"

namespace signal_file::detail {
namespace {

static_assert(max_record_length == 100'000, "the bound is quoted in a message below");
static_assert(max_format_nodes == 512, "the bound is quoted in a message below");
static_assert(max_literal_chars == 4096, "the bound is quoted in a message below");
static_assert(max_group_depth == 16, "the bound is quoted in a message below");
static_assert(max_edits_without_data == 1'000'000, "the bound is quoted in messages below");
constexpr std::string_view number_too_large =
    "a number of at most 100000 was expected, as a record holds at most 100000 characters";

// The node's number is the field its kind has: a repeat, characters, a column or k.
std::int32_t& number_of(FormatNode& node) {
  switch (node.kind) {
    case NodeKind::skip:
    case NodeKind::tab_left: return node.characters;
    case NodeKind::tab: return node.tab_column;
    case NodeKind::scale: return node.scale;
    default: return node.repeat;
  }
}

// A node of the kind at the column, with count as its number: a repeat count, or a scale factor's k.
FormatNode node_of(NodeKind kind, std::int32_t column, std::int32_t count = 1) {
  FormatNode node;
  node.kind = kind;
  node.column = column;
  number_of(node) = count;
  return node;
}

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Recursive descent over the format text. Blanks are insignificant outside literal texts, and
// commas between items may be left out, as GNU Fortran allows.
class Parser {
 public:
  Parser(std::string_view text, ParsedFormat& out) : text_(text), out_(out) {}

  FormatFault run() {
    out_.clear();
    if (peek() != '(') return fail(column(), "an opening parenthesis was expected");
    ++pos_;
    if (!parse_list(1) || !add(node_of(NodeKind::format_end, column()))) return fault_;
    for (std::size_t i = out_.reversion_start; i < out_.node_count; ++i) {
      out_.reversion_has_data = out_.reversion_has_data || out_.nodes[i].kind == NodeKind::data;
    }
    return {};
  }

 private:
  // The column of the next significant character; at the end, the one after the last non-blank,
  // as a reply is padded with blanks that mean nothing.
  std::int32_t column() {
    skip_blanks();
    if (pos_ < text_.size()) return static_cast<std::int32_t>(pos_ + 1);
    std::size_t end = text_.size();
    while (end > 0 && is_blank(text_[end - 1])) --end;
    return static_cast<std::int32_t>(end + 1);
  }
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  char peek() {
    skip_blanks();
    return pos_ < text_.size() ? upper(text_[pos_]) : '\0';
  }
  bool next_is(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  FormatFault fail(std::int32_t column, std::string_view expected) {
    if (!fault_) fault_ = {column, expected};
    return fault_;
  }
  bool failed(std::int32_t column, std::string_view expected) {
    fail(column, expected);
    return false;
  }

  bool add(const FormatNode& node) {
    if (out_.node_count == out_.nodes.size()) {
      return failed(node.column, "a format of at most 512 edit descriptors was expected");
    }
    out_.nodes[out_.node_count++] = node;
    return true;
  }

  // Digits, blanks among them ignored; absent digits are a fault naming what was expected.
  bool number(std::int32_t& value, std::string_view expected) {
    const std::int32_t start = column();
    if (!is_digit(peek())) return failed(start, expected);
    value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      if (value > max_record_length) return failed(start, number_too_large);
    }
    return true;
  }
  bool positive_number(std::int32_t& value, std::string_view expected) {
    const std::int32_t start = column();
    if (!number(value, expected)) return false;
    return value > 0 || failed(start, expected);
  }

  // Items up to and including the closing parenthesis of a list whose "(" was just taken.
  bool parse_list(std::size_t depth) {
    if (next_is(')')) return true;
    for (;;) {
      if (!parse_item(depth)) return false;
      if (next_is(',')) {
        if (next_is(')')) return true;  // a trailing comma, as GNU Fortran accepts
        continue;
      }
      if (next_is(')')) return true;
      if (peek() == '\0') return failed(column(), "a comma or a closing parenthesis was expected");
    }
  }

  bool parse_item(std::size_t depth) {
    const std::int32_t start = column();
    bool has_count = false;
    bool has_sign = false;
    bool negative = false;
    std::int32_t count = 1;
    if (peek() == '+' || peek() == '-') {
      has_sign = true;
      negative = text_[pos_++] == '-';
      if (!number(count, "the digits of a scale factor were expected")) return false;
      has_count = true;
    } else if (is_digit(peek())) {
      if (!number(count, "")) return false;
      has_count = true;
    }
    const std::int32_t letter_column = column();
    const char letter = peek();
    if (letter == 'P') {
      ++pos_;
      if (!has_count) return failed(letter_column, "a scale factor before P was expected");
      return add(node_of(NodeKind::scale, start, negative ? -count : count)) && scale_factor_followed_well();
    }
    if (has_sign) return failed(letter_column, "P after a signed scale factor was expected");
    if (has_count && count == 0)
      return failed(start, "a positive repeat count or a scale factor before P was expected");

    const bool repeatable = letter == '(' || letter == '/' || letter == 'X' || letter == 'H' ||
                            std::string_view("IFEDGLABOZ").find(letter) != std::string_view::npos;
    if (has_count && !repeatable) {
      return failed(letter_column, "an edit descriptor that takes a count was expected after the count");
    }
    if (letter == '\0') return failed(letter_column, "an edit descriptor was expected");
    if (letter != '\'' && letter != '"' && letter != 'H') ++pos_;

    switch (letter) {
      case '(': return parse_group(depth, start, count);
      case '/': return add(node_of(NodeKind::slash, start, count));
      case ':': return add(node_of(NodeKind::colon, start));
      case 'X': return add(node_of(NodeKind::skip, start, count));
      case 'H': return parse_hollerith(start, has_count, count);
      case '\'':
      case '"': return parse_quoted(start);
      case 'T': return parse_tab(start);
      case 'S': {
        const bool plus = next_is('P');
        if (!plus) next_is('S');
        return add(node_of(plus ? NodeKind::sign_plus : NodeKind::sign_default, start));
      }
      case 'R': return parse_rounding(start, letter_column);
      case 'D':
        // DC and DP, the decimal symbol; else D editing.
        if (peek() == 'C' || peek() == 'P') {
          if (has_count)
            return failed(letter_column, "an edit descriptor that takes a count was expected after the count");
          const NodeKind kind = peek() == 'C' ? NodeKind::decimal_comma : NodeKind::decimal_point;
          ++pos_;
          return add(node_of(kind, start));
        }
        break;
      case 'B':
        // BN and BZ, which only concern input; else binary editing.
        if (peek() == 'N' || peek() == 'Z') {
          if (has_count)
            return failed(letter_column, "an edit descriptor that takes a count was expected after the count");
          const NodeKind kind = peek() == 'N' ? NodeKind::blank_null : NodeKind::blank_zero;
          ++pos_;
          return add(node_of(kind, start));
        }
        break;
      default: break;
    }
    if (repeatable) return parse_data(letter, letter_column, count);
    return failed(letter_column, "an edit descriptor was expected");
  }

  // Without a comma, a scale factor may be followed only by the F, E, EN, ES, D or G edit it
  // scales, a slash, a colon or the closing parenthesis; as GNU Fortran does, also by a repeat
  // count, whatever the count repeats.
  bool scale_factor_followed_well() {
    const char next = peek();
    if (next == '\0' || std::string_view(",)/:FEDG").find(next) != std::string_view::npos || is_digit(next)) {
      return true;  // at the end, the list names what it lacks
    }
    return failed(column(),
                  "a comma, a slash, a closing parenthesis or an F, E, EN, ES, D or G edit descriptor "
                  "was expected after the scale factor");
  }

  bool parse_group(std::size_t depth, std::int32_t start, std::int32_t count) {
    if (depth == max_group_depth) return failed(start, "groups nested at most 16 deep were expected");
    if (depth == 1) out_.reversion_start = out_.node_count;
    return add(node_of(NodeKind::group_begin, start, count)) && parse_list(depth + 1) &&
           add(node_of(NodeKind::group_end, start));
  }

  bool add_literal(std::int32_t start, std::size_t offset) {
    const std::size_t length = out_.literal_used - offset;
    FormatNode node = node_of(NodeKind::literal, start);
    node.text_offset = static_cast<std::uint16_t>(offset);
    node.text_length = static_cast<std::uint16_t>(length);
    return add(node);
  }
  bool append_literal(char c, std::int32_t start) {
    if (out_.literal_used == out_.literal_chars.size()) {
      return failed(start, "literal texts of at most 4096 characters in all were expected");
    }
    out_.literal_chars[out_.literal_used++] = c;
    return true;
  }

  // pos_ is at the opening quote; a doubled quote inside stands for one.
  bool parse_quoted(std::int32_t start) {
    const char quote = text_[pos_++];
    const std::size_t offset = out_.literal_used;
    for (;;) {
      if (pos_ == text_.size()) return failed(start, "a closing quote for the text that opens here was expected");
      const char c = text_[pos_++];
      if (c == quote) {
        if (pos_ == text_.size() || text_[pos_] != quote) break;
        ++pos_;
      }
      if (!append_literal(c, start)) return false;
    }
    return add_literal(start, offset);
  }

  // pos_ is at the H; the count gives the number of characters that follow, blanks included.
  bool parse_hollerith(std::int32_t start, bool has_count, std::int32_t count) {
    const std::int32_t letter_column = column();
    ++pos_;
    if (!has_count) return failed(letter_column, "a character count before H was expected");
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) {
      return failed(letter_column, "as many characters after H as its count were expected");
    }
    const std::size_t offset = out_.literal_used;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!append_literal(text_[pos_++], start)) return false;
    }
    return add_literal(start, offset);
  }

  // The letter after R names the rounding mode.
  bool parse_rounding(std::int32_t start, std::int32_t letter_column) {
    constexpr std::string_view letters = "NZUDCP";
    constexpr std::array<RoundingMode, 6> modes{RoundingMode::nearest,    RoundingMode::toward_zero,
                                                RoundingMode::up,         RoundingMode::down,
                                                RoundingMode::compatible, RoundingMode::processor};
    const std::size_t mode = letters.find(peek());
    if (peek() == '\0' || mode == std::string_view::npos) {
      return failed(letter_column, "a rounding mode (RN, RZ, RU, RD, RC or RP) was expected");
    }
    ++pos_;
    FormatNode node = node_of(NodeKind::rounding, start);
    node.rounding = modes[mode];
    return add(node);
  }

  bool parse_tab(std::int32_t start) {
    FormatNode node = node_of(NodeKind::tab, start);
    std::string_view expected = "a positive column after T was expected";
    if (next_is('L')) {
      node.kind = NodeKind::tab_left;
      expected = "a positive count after TL was expected";
    } else if (next_is('R')) {
      node.kind = NodeKind::skip;
      expected = "a positive count after TR was expected";
    }
    return positive_number(number_of(node), expected) && add(node);
  }

  bool parse_data(char letter, std::int32_t letter_column, std::int32_t count) {
    FormatNode node = node_of(NodeKind::data, letter_column, count);
    switch (letter) {
      case 'I': node.descriptor = DataDescriptor::i; break;
      case 'F': node.descriptor = DataDescriptor::f; break;
      case 'E':
        node.descriptor = next_is('N') ? DataDescriptor::en : next_is('S') ? DataDescriptor::es : DataDescriptor::e;
        break;
      case 'D': node.descriptor = DataDescriptor::d; break;
      case 'G': node.descriptor = DataDescriptor::g; break;
      case 'L': node.descriptor = DataDescriptor::l; break;
      case 'B': node.descriptor = DataDescriptor::b; break;
      case 'O': node.descriptor = DataDescriptor::o; break;
      case 'Z': node.descriptor = DataDescriptor::z; break;
      default:
        node.descriptor = DataDescriptor::a;
        if (!is_digit(peek())) {
          node.width = width_of_text;
          return add(node);
        }
        break;
    }
    const DataDescriptor descriptor = node.descriptor;
    const bool width_read = descriptor == DataDescriptor::l || descriptor == DataDescriptor::a
                                ? positive_number(node.width, "a positive width was expected")
                                : number(node.width, "a width was expected");
    if (!width_read) return false;
    if (descriptor == DataDescriptor::i || edits_bits(descriptor)) return minimum_digits(node) && add(node);
    if (descriptor == DataDescriptor::l || descriptor == DataDescriptor::a) return add(node);
    if (descriptor == DataDescriptor::g && node.width == 0 && peek() != '.') {
      node.digits = 0;
      return add(node);
    }
    if (!next_is('.')) return failed(column(), "a period and a digit count were expected");
    if (!number(node.digits, "a digit count was expected")) return false;
    // F0.d takes an exponent width too, as GNU Fortran reads it, which changes nothing; after Fw.d
    // of another width an E begins the next edit descriptor.
    const bool takes_exponent = descriptor == DataDescriptor::e || descriptor == DataDescriptor::en ||
                                descriptor == DataDescriptor::es || descriptor == DataDescriptor::g ||
                                (descriptor == DataDescriptor::f && node.width == 0);
    if (takes_exponent && peek() == 'E' && pos_ + 1 < text_.size()) {
      // E followed by a digit is the exponent width; otherwise it begins the next item.
      const std::size_t after = pos_;
      ++pos_;
      if (is_digit(peek())) {
        if (!number(node.exponent_digits, "")) return false;
      } else {
        pos_ = after;
      }
    }
    return add(node);
  }

  // The optional .m of Iw.m, Bw.m, Ow.m and Zw.m, at most w where w > 0.
  bool minimum_digits(FormatNode& node) {
    if (!next_is('.')) return true;
    const std::int32_t digits_column = column();
    if (!number(node.digits, "a minimum digit count was expected")) return false;
    if (node.width > 0 && node.digits > node.width) {
      return failed(digits_column, "a minimum digit count no greater than the width was expected");
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  ParsedFormat& out_;
  FormatFault fault_{};
};

// Steps of one pass through a group: each edit counts once, a slash and a data edit descriptor
// once per repeat, a group its count times its steps and its closing parenthesis. A group
// without data edit descriptors is walked whole however many items there are, so its steps are
// bounded, lest a format such as "(100000(100000(100000x)))" keep the walk busy for days.
struct Expansion {
  std::int64_t steps = 0;
  bool has_data = false;
  std::int32_t count = 1;
  std::int32_t column = 0;
};

FormatFault check_expansion(const ParsedFormat& format) {
  std::array<Expansion, max_group_depth + 1> open{};
  std::size_t depth = 0;
  for (std::size_t i = 0; i < format.node_count; ++i) {
    const FormatNode& node = format.nodes[i];
    Expansion& current = open[depth];
    switch (node.kind) {
      case NodeKind::group_begin: open[++depth] = {.count = node.repeat, .column = node.column}; continue;
      case NodeKind::group_end: {
        const Expansion& group = open[depth--];
        const std::int64_t steps = std::min((group.steps + 1) * group.count, max_edits_without_data + 1);
        if (!group.has_data && steps > max_edits_without_data) {
          return {group.column, "a group that repeats at most 1000000 edits in all was expected"};
        }
        open[depth].steps = std::min(open[depth].steps + steps, max_edits_without_data + 1);
        open[depth].has_data = open[depth].has_data || group.has_data;
        continue;
      }
      case NodeKind::format_end: continue;
      case NodeKind::data: current.has_data = true; [[fallthrough]];
      case NodeKind::slash: current.steps += node.repeat; break;
      default: current.steps += 1; break;
    }
    current.steps = std::min(current.steps, max_edits_without_data + 1);
  }
  if (!open[0].has_data && open[0].steps > max_edits_without_data) {
    return {1, "a format that holds at most 1000000 edits in all was expected"};
  }
  return {};
}

}  // namespace

FormatFault parse_format(std::string_view format, ParsedFormat& out) {
  if (const FormatFault fault = Parser(format, out).run()) return fault;
  return check_expansion(out);
}

}  // namespace signal_file::detail
