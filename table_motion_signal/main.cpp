// Makes simulated table-motion test signals: half-sine pulses every 5 seconds, alternating in
// sign, the first at half amplitude; one signal file per signal, as many signals as asked for.

#include <cstdint>

#include "signal_file/command_line.hpp"
#include "signal_file/dialog.hpp"
#include "signal_file/sample_count.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/sine.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file/whole_numbers.hpp"
#include "signal_file/write_signal_file.hpp"
#include "usage.hpp"

using namespace signal_file;

namespace {

SampleBuffer<66000> samples;
CommentList<64> comments;
FixedText<file_name_length> file_name;
FixedText<format_length> requested_format;
const FixedText<title_length> title("     Test signal");

}  // namespace

int main(int argc, char** argv) {
  start_run("table_motion_signal");
  take_command_line({argv, static_cast<std::size_t>(argc)}, table_motion_usage);
  list_write(Channel::console_output, title);

  for (;;) {
    ask_text("Filename for the test signal?", file_name);
    std::int32_t n = 0;
    ask_number("Number of samples?", n);
    check_sample_count(n, samples);
    float dt = 0.0f;
    ask_number("Sampling interval?", dt);
    // The event interval M is 5 s in whole sampling intervals, the 32-bit quotient truncated toward
    // zero; a quotient that is not finite or lies outside the 32-bit range is no count at all.
    if (dt == 0.0f) {
      fail_run(ExitStatus::reply_refused, "the sampling interval 0 is refused: a signal needs a nonzero one.");
    }
    const auto whole_intervals_in_5_s = truncated_int32(5.0f / dt);
    if (!whole_intervals_in_5_s) {
      fail_run(ExitStatus::reply_refused, Sentence() << "the sampling interval " << dt
                                                     << " is refused: it is so short that 5 s would hold more than "
                                                        "2147483647 sampling intervals.");
    }
    const std::int32_t event_interval = *whole_intervals_in_5_s;

    const float pi = two_pi() / 2.0f;
    std::int32_t comment_count = 0;
    float f = 0.5f;
    for (std::int32_t i = 1; i <= n; ++i) samples.at(i) = 0.0f;

    float h = 0.0f;
    float amplitude = 0.0f;
    ask_number("simulated table motion, every 5 s. half-period? ", h);
    ask_number("Amplitude?", amplitude);

    ++comment_count;
    internal_write(comments.at(comment_count), "('% simulated table motion  hper=',f10.3,' amp=',f10.3)",
                   {h, amplitude});

    // The pulse length L is the half-period in whole sampling intervals, as M is 5 s.
    const float intervals_in_h = h / dt;
    const auto whole_intervals_in_h = truncated_int32(intervals_in_h);
    if (!whole_intervals_in_h) {
      fail_run(ExitStatus::reply_refused, Sentence() << "the half-period " << h << " is refused: it holds "
                                                     << intervals_in_h << " sampling intervals of " << dt
                                                     << ", beyond the range of a 32-bit count.");
    }
    const std::int32_t pulse_length = *whole_intervals_in_h;
    if (pulse_length >= event_interval) {
      fail_run(ExitStatus::reply_refused, Sentence() << "the half-period " << h << " is refused: its " << pulse_length
                                                     << " samples are not fewer than the " << event_interval
                                                     << " samples of the 5 s event interval.");
    }

    // Pulses have samples only when 1 <= L < M, so M >= 2 divides safely; the count is formed in
    // 64 bits because n - M can leave the 32-bit range for very negative n.
    if (pulse_length >= 1) {
      const float r = 1.0f / static_cast<float>(pulse_length);
      const std::int64_t events = (std::int64_t{n} - event_interval) / event_interval;
      for (std::int64_t event = 1; event <= events; ++event) {
        const auto k = static_cast<std::int32_t>(event * event_interval);
        for (std::int32_t j = 1; j <= pulse_length; ++j) {
          const float phase = (static_cast<float>(j) * pi) * r;
          samples.at(k + j) = times_sine(amplitude, phase) * f;
        }
        amplitude = -amplitude;
        f = 1.0f;
      }
    }

    ask_format("format? <cr>=(8f9.3):", requested_format);
    write_signal_file(file_name, comments, comment_count, requested_format, title, n, dt, samples);
    if (!another_signal_wanted()) stop_run();
  }
}
