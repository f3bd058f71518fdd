// Writes a small signal file through the installed library: sig.dat in the working directory.
#include <signal_file/signal_file.hpp>
#include <signal_file/write_signal_file.hpp>

int main() {
  using namespace signal_file;
  SampleBuffer<8> samples;
  for (std::int32_t i = 1; i <= 8; ++i) samples.at(i) = 0.5f * static_cast<float>(i);
  CommentList<1> comments;
  comments.at(1).assign("% eight steps of 0.5");
  write_signal_file(FixedText<file_name_length>("sig.dat"), comments, 1, FixedText<format_length>("(4f6.2)"),
                    FixedText<title_length>("     Installed example"), 8, 0.25f, samples);
}
