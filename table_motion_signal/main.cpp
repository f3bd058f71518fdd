// Makes simulated table-motion test signals: half-sine pulses every 5 seconds, alternating in
// sign, the first at half amplitude; one signal file per signal, as many signals as asked for.

#include <cstdint>

#include "signal_file/command_line.hpp"
#include "signal_file/dialog.hpp"
#include "signal_file/sample_count.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/test_signal.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file/whole_numbers.hpp"
#include "signal_file/write_signal_file.hpp"
#include "table_motion_generation.hpp"
#include "usage.hpp"

using namespace signal_file;
using namespace table_motion_signal;

namespace {

Samples samples;
TestSignalComments comments;
SignalFileName file_name;
FixedText<format_length> requested_format;
const FixedText<title_length> title(test_signal_title);

// The event interval M is 5 s in whole sampling intervals, the 32-bit quotient truncated toward
// zero; a quotient that is not finite or lies outside the 32-bit range is no count at all.
Sentence sampling_interval_refusal(Quoted reply, float dt) {
  if (dt == 0.0f) return zero_sampling_interval_refusal(reply, dt);
  if (truncated_int32(5.0f / dt)) return {};
  return Sentence() << "the sampling interval " << reply
                    << " is refused: it is so short that 5 s would hold more than 2147483647 sampling intervals.";
}

// The pulse length L is the half-period in whole sampling intervals, as the event interval M is
// 5 s, and a pulse must end before the next event. The reply is the half-period's.
Sentence half_period_refusal(Quoted reply, float h, float dt, std::int32_t event_interval) {
  const float intervals_in_h = h / dt;
  const auto pulse_length = truncated_int32(intervals_in_h);
  if (!pulse_length) {
    return Sentence() << "the half-period " << reply << " is refused: it holds " << intervals_in_h
                      << " sampling intervals of " << dt << ", beyond the range of a 32-bit count.";
  }
  if (*pulse_length < event_interval) return {};
  return Sentence() << "the half-period " << reply << " is refused: its " << *pulse_length
                    << " samples are not fewer than the " << event_interval << " samples of the 5 s event interval.";
}

}  // namespace

int main(int argc, char** argv) {
  start_run("table_motion_signal");
  take_command_line({argv, static_cast<std::size_t>(argc)}, table_motion_usage);
  list_write(Channel::console_output, title);

  for (;;) {
    ask_file_name("Filename for the test signal?", file_name);
    std::int32_t n = 0;
    ask_number("Number of samples?", n,
               [&](Quoted reply) { return sample_count_refusal(reply, n, Samples::capacity); });
    float dt = 0.0f;
    ask_sampling_interval("Sampling interval?", dt, [&](Quoted reply) { return sampling_interval_refusal(reply, dt); });
    const std::int32_t event_interval = *truncated_int32(5.0f / dt);

    std::int32_t comment_count = 0;
    samples.clear(n);

    float h = 0.0f;
    TypedReply h_reply;
    float amplitude = 0.0f;
    // The half-period is judged once the amplitude is read too; at a terminal a refused one asks
    // for both again.
    do {
      ask_number("simulated table motion, every 5 s. half-period? ", h, h_reply);
      ask_number("Amplitude?", amplitude);
    } while (ask_again(half_period_refusal(quoted(h_reply), h, dt, event_interval)));

    ++comment_count;
    internal_write(comments.at(comment_count), "('% simulated table motion  hper=',f10.3,' amp=',f10.3)",
                   {h, amplitude});

    const std::int32_t pulse_length = *truncated_int32(h / dt);

    make_table_motion_pulses(samples, n, event_interval, pulse_length, amplitude);

    const FormatCheck format_check =
        ask_format("format? <cr>=(8f9.3):", requested_format, comment_count, n, samples.all());
    write_signal_file(file_name, comments, comment_count, requested_format, title, n, dt, samples, format_check);
    if (!another_signal_wanted()) stop_run();
  }
}
