// Writes a small signal file through the installed library, sig.dat in the working directory,
// then reads it back and prints its header and samples.
#include <signal_file/read_signal_file.hpp>
#include <signal_file/signal_file.hpp>
#include <signal_file/write_signal_file.hpp>

#include <cstdio>

namespace {

signal_file::SignalFileContents contents;

}  // namespace

int main() {
  using namespace signal_file;
  SampleBuffer<8> samples;
  for (std::int32_t i = 1; i <= 8; ++i) samples.at(i) = 0.5f * static_cast<float>(i);
  CommentList<1> comments;
  comments.at(1).assign("% eight steps of 0.5");
  write_signal_file(FixedText<file_name_length>("sig.dat"), comments, 1, FixedText<format_length>("(4f6.2)"),
                    FixedText<title_length>("     Installed example"), 8, 0.25f, samples);

  if (const ReadRefusal refusal = read_signal_file("sig.dat", contents)) {
    std::fprintf(stderr, "read_signal_file: %.*s\n", static_cast<int>(refusal.reason.view().size()),
                 refusal.reason.view().data());
    return 1;
  }
  std::printf("read back: %d samples every %g s under %.*s:", contents.sample_count, contents.sampling_interval,
              static_cast<int>(contents.format.view().size()), contents.format.view().data());
  for (std::int32_t i = 1; i <= contents.sample_count; ++i) std::printf(" %g", contents.samples.at(i));
  std::printf("\n");
}
