#pragma once
// A model of GNU Fortran's runtime for the tests that hold the library's G choice to it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "g_choice.hpp"

namespace signal_file::detail {

// GNU Fortran's G choice as its runtime makes it: float bounds, searched by bisection, for one d.
class RuntimeGChoice {
 public:
  explicit RuntimeGChoice(std::int32_t d) : d_(d) {
    float power = 1.0f;
    for (std::int32_t i = 0; i < d; ++i) power *= 10.0f;
    exp_d_ = power;
    r_sc_ = 1.0f - 0.5f / exp_d_;
    low_ = static_cast<float>(0.1 * static_cast<double>(r_sc_));
    float bound = 1.0f;
    bounds_[0] = static_cast<float>(1.0 / 10.0) * r_sc_;
    for (std::int32_t i = 1; i <= d + 1; ++i, bound *= 10.0f) bounds_[static_cast<std::size_t>(i)] = bound * r_sc_;
  }

  // The F form's digits after the point, or g_takes_e_form.
  std::int64_t places(float m) const {
    if (m == 0.0f) return d_ - 1;
    if (m < low_ || 0.5f >= exp_d_ - m) return g_takes_e_form;
    std::int64_t low = 0;
    std::int64_t high = d_ + 1;
    std::int64_t lower = 0;
    std::int64_t upper = d_ + 1;
    std::int64_t mid = 0;
    while (low <= high) {
      mid = (low + high) / 2;
      const float bound = bounds_[static_cast<std::size_t>(mid)];
      if (m < bound) {
        upper = mid;
        if (upper == lower + 1) break;
        high = mid - 1;
      } else if (m > bound) {
        lower = mid;
        if (upper == lower + 1) {
          ++mid;
          break;
        }
        low = mid + 1;
      } else {
        ++mid;
        break;
      }
    }
    return d_ + 1 - mid;
  }

 private:
  std::int32_t d_;
  float exp_d_ = 0;
  float r_sc_ = 0;
  float low_ = 0;
  std::array<float, 16> bounds_{};
};

}  // namespace signal_file::detail
