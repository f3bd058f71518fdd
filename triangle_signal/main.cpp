// triangle_signal: makes triangle-wave test signals, a quarter-period ramp from zero followed by
// a periodic triangle, one signal file per pass of the dialog.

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
#include "triangle_generation.hpp"
#include "usage.hpp"

namespace {

using namespace signal_file;
using namespace triangle_signal;

Samples samples;
TestSignalComments comments;
std::int32_t comment_count;
SignalFileName file_name;
FixedText<format_length> requested_format;
const FixedText<title_length> title(test_signal_title);

std::int32_t n;  // sample count
float dt;        // sampling interval
float period;    // in the unit of dt
float amplitude;
std::int32_t np;  // samples per period
std::int32_t nh;  // samples per half period
std::int32_t nq;  // samples per quarter period

// Sets np, nh and nq from the period's quotient q by dt: why the period, given as the reply, is
// refused, or an empty sentence. A period of 0 where it leaves no triangle ends the run in order,
// as the prompt offers.
Sentence count_samples_per_period(Quoted reply) {
  const float q = period / dt;
  const auto samples_per_period = nearest_int32(q);
  if (!samples_per_period) {
    return Sentence() << "the period " << reply << " is refused: it holds " << q << " sampling intervals of " << dt
                      << ", beyond the range of a 32-bit count.";
  }
  // The halving and quartering of q are exact, so they stay in range when q does.
  np = *samples_per_period;
  nh = *nearest_int32(q / 2.0f);
  nq = *nearest_int32(q / 4.0f);
  // Below one sampling interval (nh = 0) the periodic part would divide by zero.
  if (nh == 0 && n >= 1) {
    if (period == 0.0f) stop_run();
    return Sentence() << "the period " << reply << " is refused: it is shorter than one sampling interval (" << dt
                      << ").";
  }
  // The ramp fills samples 1 to nq whatever n is, and the periodic part begins at sample nq + 1.
  if (nq > Samples::capacity) {
    return Sentence() << "the period " << reply << " is refused: its quarter period of " << nq
                      << " sampling intervals of " << dt << " is longer than the " << Samples::capacity
                      << " samples a signal holds.";
  }
  if (nq < 0 && n > nq) {
    return Sentence() << "the period " << reply << " is refused: it holds " << q << " sampling intervals of " << dt
                      << ", and a period of -2 sampling intervals or less would begin the triangle before the "
                         "first sample.";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  start_run("triangle_signal");
  take_command_line({argv, static_cast<std::size_t>(argc)}, triangle_usage);
  list_write(Channel::console_output, title);

  for (;;) {
    ask_file_name("Filename for the test signal?", file_name);

    ask_number("Number of samples?", n, [](Quoted reply) { return sample_count_refusal(reply, n, Samples::capacity); });

    ask_sampling_interval("Sampling interval?", dt,
                          [](Quoted reply) { return zero_sampling_interval_refusal(reply, dt); });
    comment_count = 0;
    samples.clear(n);

    ask_number("Triangle. Period? [0=no more]:", period, count_samples_per_period);

    ask_number("Amplitude?", amplitude);

    comment_count += 1;
    internal_write(comments.at(comment_count), "('% triangle  per=',f10.3,' amp=',f10.3)", {period, amplitude});

    make_triangle_ramp(samples, nq, dt, period, amplitude);
    make_triangle_periodic_part(samples, n, np, nh, nq, amplitude);

    const FormatCheck format_check =
        ask_format("format? <cr>=(8f9.3):", requested_format, comment_count, n, samples.all());
    write_signal_file(file_name, comments, comment_count, requested_format, title, n, dt, samples, format_check);

    if (!another_signal_wanted()) stop_run();
  }
}
