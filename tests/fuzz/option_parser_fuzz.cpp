// Fuzz target: the batch tool's command line, one argument a line of the input.
//
// Whatever the words, the parser must end with one of its statuses (0 for help and
// version, 2 with a message for a refusal) or accept options that stay in the ranges
// the run relies on, and the same words must always give the same outcome.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

constexpr std::size_t kMostArguments = 64;

struct Parsed {
  std::optional<int> status;
  quilmar::BatchOptions options;
  std::string out;
  std::string err;
};

Parsed Parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv{"quilmar-tng-batch"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::ostringstream out;
  std::ostringstream err;
  Parsed parsed;
  parsed.status =
      quilmar::ParseBatchCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= text.size() && words.size() < kMostArguments) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    // An argument cannot hold a NUL: the C string ends there.
    words.push_back(text.substr(at, end - at).c_str());
    at = end + 1;
  }

  const Parsed first = Parse(words);
  if (first.status) {
    QUILMAR_FUZZ_CHECK(*first.status == quilmar::kExitSuccess || *first.status == quilmar::kExitRefused);
    if (*first.status == quilmar::kExitRefused) QUILMAR_FUZZ_CHECK(!first.err.empty());
    if (*first.status == quilmar::kExitSuccess) QUILMAR_FUZZ_CHECK(!first.out.empty());
  } else {
    const quilmar::BatchOptions& o = first.options;
    QUILMAR_FUZZ_CHECK(!o.profiles.empty() || o.listPath);
    QUILMAR_FUZZ_CHECK(o.xColumn >= 0 && o.xColumn < 26 && o.cbaColumn >= 0 && o.cbaColumn < 26);
    QUILMAR_FUZZ_CHECK(o.pngScale >= 1 && o.pngScale <= 16);
    QUILMAR_FUZZ_CHECK(o.figureDpi >= 50 && o.figureDpi <= 1200);
    QUILMAR_FUZZ_CHECK(o.threads >= 0 && o.threads <= 1024);
    QUILMAR_FUZZ_CHECK(o.verticalExaggeration >= 0.1 && o.verticalExaggeration <= 100);
    for (const int32_t n : o.saveN) QUILMAR_FUZZ_CHECK(n >= 0);
    if (o.resample && !o.resample->medianSpacing) {
      QUILMAR_FUZZ_CHECK(std::isfinite(o.resample->step) && o.resample->step > 0);
    }
    // Figure options without figures are refused, not passed over.
    if (!o.figuresFolder) {
      QUILMAR_FUZZ_CHECK(o.figureFormat == quilmar::FigureFormat::Png && o.figureDpi == 300);
    }
  }
  const Parsed again = Parse(words);
  QUILMAR_FUZZ_CHECK(again.status == first.status && again.err == first.err &&
                     again.out == first.out);
  return 0;
}
