// Makes one random-telegraph test signal and stores it in a signal file.

#include <cstdint>

#include "signal_file/command_line.hpp"
#include "signal_file/dialog.hpp"
#include "signal_file/sample_count.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file/uniform_random.hpp"
#include "signal_file/write_signal_file.hpp"
#include "telegraph_generation.hpp"
#include "usage.hpp"

using namespace signal_file;

namespace {

telegraph_signal::Samples samples;
CommentList<2> comments;
SignalFileName file_name;
FixedText<format_length> requested_format;
const FixedText<title_length> title("     random-telegraph signal");
FixedText<50> taper_reply;
UniformRandom uniform_random;

}  // namespace

// The questions come in a fixed order, which replies fed from a file must follow.
int main(int argc, char** argv) {
  start_run("telegraph_signal");
  take_command_line({argv, static_cast<std::size_t>(argc)}, telegraph_usage);

  std::int32_t n = 0;
  ask_number("Number of samples?", n,
             [&](Quoted reply) { return sample_count_refusal(reply, n, telegraph_signal::Samples::capacity); });

  float sampling_interval = 0.0f;
  ask_sampling_interval("Sampling interval?", sampling_interval);

  std::int32_t clock_interval = 0;
  // The check runs on the number just read, which it sees through the reference to clock_interval.
  // An empty sentence accepts it: 1 passes, 0 is refused.
  ask_number("clock interval as a multiple of the sampling interval:", clock_interval, [&](Quoted reply) {
    if (clock_interval >= 1) return Sentence();
    list_write(Channel::default_output, "impossible clock interval");
    return Sentence() << "the clock interval " << reply << " is refused: it must be at least 1 sample.";
  });

  float amplitude = 0.0f;
  ask_number("Amplitude?", amplitude);
  ask_file_name("Filename for the test signal?", file_name);

  std::int32_t comment_count = 1;
  // The comment gives the clock interval in seconds: 10 samples of 0.05 s are written as 0.500.
  const float clock_seconds = static_cast<float>(clock_interval) * sampling_interval;
  internal_write(comments.at(1), "('%   clock interval=',f10.3,'sec, amp=',f10.3)", {clock_seconds, amplitude});
  telegraph_signal::make_telegraph_samples(samples, n, clock_interval, amplitude, uniform_random);

  // The taper works on the finished samples in place, so it comes after their making and before
  // the format is checked against them.
  if (ask_yes_or_no("Apply sine taper? (y/n):", taper_reply)) {
    telegraph_signal::apply_sine_taper(samples, n);
    comment_count = 2;
    internal_write(comments.at(2), "('%  sine taper applied')", {});
  }

  // Asked last, as the check takes the final samples and comment count. Its result goes on to the
  // writer, so neither may change in between.
  const FormatCheck format_check =
      ask_format("Fortran format, default <cr>= (8f9.3) :", requested_format, comment_count, n, samples.all());
  write_signal_file(file_name, comments, comment_count, requested_format, title, n, sampling_interval, samples,
                    format_check);
  stop_run();
}
