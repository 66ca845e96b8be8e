// FFT plans and the wisdom cache that keeps measured plans the same from run to run.
#include "engine/fft_plans.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <compare>
#include <map>
#include <mutex>
#include <new>
#include <string_view>

namespace quilmar {

namespace {

constexpr const char* kCacheFolder = "quilmar-tng";
constexpr const char* kWisdomName = "fftw-wisdom";

// Every transform here is out of place, and a plan that first copies its input in place
// was never the fastest at our lengths; leaving those out halves the time a new length
// spends measuring (0.45 s to 0.2 s for a complex FFT of 6000 points, 0.35 s to 0.18 s
// for a real one of 4000) for plans as fast as before.
constexpr unsigned kMeasuredFlags = FFTW_MEASURE | FFTW_NO_INDIRECT_OP;

std::string CacheRoot() {
  // The base-directory rules: a relative XDG_CACHE_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::string(home) + "/.cache";
  }
  return {};
}

bool MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Holds the cache's lock file for one planning, so that two programs started together
// do not measure the same length twice and store different plans.
class CacheLock {
 public:
  explicit CacheLock(const std::string& wisdomPath) {
    if (wisdomPath.empty()) return;
    const std::string lockPath = wisdomPath + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~CacheLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The whole wisdom, written beside the file and renamed over it, so that a reader never
// sees half of it.
bool StoreWisdom(const std::string& wisdomPath) {
  char* text = fftw_export_wisdom_to_string();
  if (!text) return false;
  const std::string temporary = wisdomPath + ".new";
  bool stored = false;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        0600);
  if (fd >= 0) {
    const std::string_view content(text);
    std::size_t written = 0;
    while (written < content.size()) {
      const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    stored = written == content.size() && ::close(fd) == 0 &&
             std::rename(temporary.c_str(), wisdomPath.c_str()) == 0;
    if (!stored) ::unlink(temporary.c_str());
  }
  std::free(text);
  return stored;
}

// What a plan computes: the real-to-complex transform, or the forward complex one.
enum class PlanShape { RealToComplex, ComplexForward };

struct PlanKey {
  PlanShape shape;
  int32_t length;
  auto operator<=>(const PlanKey&) const = default;
};

// FFTW's planner for one key, from `input` to `output` (the real transform reads the
// first array as doubles).
fftw_plan PlanFor(const PlanKey& key, fftw_complex* input, fftw_complex* output, unsigned flags) {
  switch (key.shape) {
    case PlanShape::RealToComplex:
      return fftw_plan_dft_r2c_1d(key.length, &input[0][0], output, flags);
    case PlanShape::ComplexForward:
      return fftw_plan_dft_1d(key.length, input, output, FFTW_FORWARD, flags);
  }
  return nullptr;
}

class PlanRegistry {
 public:
  static PlanRegistry& Instance() {
    static PlanRegistry registry;
    return registry;
  }

  // Measured plans from now on, kept in the wisdom file at `path` (empty: FftWisdomPath()).
  void UseCache(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    cacheUsed_ = true;
    cachePath_ = std::move(path);
  }

  // Every plan destroyed and FFTW's own state freed; later calls plan anew.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    DestroyPlans();
    fftw_cleanup();
  }

  fftw_plan Plan(const PlanKey& key, FftPlanKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kind == FftPlanKind::Measured && cacheUsed_) {
      if (auto found = measured_.find(key); found != measured_.end()) return found->second;
      if (measuredUsable_) {
        if (fftw_plan plan = WithScratch(key, [&](fftw_complex* in, fftw_complex* out) {
              return PlanMeasured(key, in, out);
            })) {
          measured_.emplace(key, plan);
          return plan;
        }
      }
      // A measured plan that could not be kept would not repeat in the next run.
    }
    if (auto found = estimated_.find(key); found != estimated_.end()) return found->second;
    fftw_plan plan = WithScratch(key, [&](fftw_complex* in, fftw_complex* out) {
      return PlanEstimated(key, in, out);
    });
    estimated_.emplace(key, plan);
    return plan;
  }

  ~PlanRegistry() {
    std::lock_guard<std::mutex> lock(mutex_);
    DestroyPlans();
  }

 private:
  PlanRegistry() = default;

  static constexpr std::size_t kPlannerRoomArrays = 8;
  static constexpr std::size_t kPlannerRoomBytes = 4 << 20;

  void DestroyPlans() {
    for (auto& [key, plan] : measured_) fftw_destroy_plan(plan);
    for (auto& [key, plan] : estimated_) fftw_destroy_plan(plan);
    measured_.clear();
    estimated_.clear();
  }

  // Planning may write into its arrays: it gets its own, from fftw_malloc so that the plan
  // fits every buffer allocated the same way.
  template <typename Planner>
  static fftw_plan WithScratch(const PlanKey& key, Planner planner) {
    const auto size = static_cast<std::size_t>(key.length);
    fftw_complex* input = fftw_alloc_complex(size);
    fftw_complex* output = fftw_alloc_complex(size);
    // FFTW ends the process when its planner's own memory runs out; room for it is made
    // sure of first (the planner's buffers and twiddles take a few times the arrays).
    void* room = std::malloc(kPlannerRoomArrays * size * sizeof(fftw_complex) + kPlannerRoomBytes);
    std::free(room);
    if (input == nullptr || output == nullptr || room == nullptr) {
      fftw_free(output);
      fftw_free(input);
      throw std::bad_alloc();
    }
    fftw_plan plan = planner(input, output);
    fftw_free(output);
    fftw_free(input);
    return plan;
  }

  // FFTW's own estimate. FFTW answers an estimated planning from any wisdom it holds,
  // measured plans included, so once the cache is in use its wisdom is set aside
  // meanwhile: otherwise the estimated plan of a length would be the measured one
  // whenever the cache had been read first, and depend on what else the process did.
  fftw_plan PlanEstimated(const PlanKey& key, fftw_complex* input, fftw_complex* output) {
    if (!cacheUsed_) return PlanFor(key, input, output, FFTW_ESTIMATE);
    char* wisdom = fftw_export_wisdom_to_string();
    fftw_forget_wisdom();
    fftw_plan plan = PlanFor(key, input, output, FFTW_ESTIMATE);
    fftw_forget_wisdom();  // what the estimate recorded stays out of the cache
    if (wisdom) {
      fftw_import_wisdom_from_string(wisdom);
      std::free(wisdom);
    }
    return plan;
  }

  // From the cache's wisdom, measuring and storing it when the length is new. Null (and
  // measured plans given up for the process) when the cache cannot be kept.
  fftw_plan PlanMeasured(const PlanKey& key, fftw_complex* input, fftw_complex* output) {
    const std::string path = cachePath_.empty() ? FftWisdomPath() : cachePath_;
    const CacheLock cacheLock(path);
    if (!cacheLock.held()) {
      measuredUsable_ = false;
      return nullptr;
    }
    fftw_import_wisdom_from_filename(path.c_str());  // absent or stale: measured anew
    fftw_plan plan = PlanFor(key, input, output, kMeasuredFlags | FFTW_WISDOM_ONLY);
    if (plan) return plan;
    plan = PlanFor(key, input, output, kMeasuredFlags);
    if (plan && !StoreWisdom(path)) {
      fftw_destroy_plan(plan);
      measuredUsable_ = false;
      return nullptr;
    }
    return plan;
  }

  std::mutex mutex_;
  bool cacheUsed_ = false;      // the program asked for measured plans and their cache
  std::string cachePath_;
  bool measuredUsable_ = true;  // false once the cache failed: no more measuring
  std::map<PlanKey, fftw_plan> measured_;
  std::map<PlanKey, fftw_plan> estimated_;
};

}  // namespace

std::string FftWisdomPath() {
  const std::string root = CacheRoot();
  if (root.empty()) return {};
  const std::string folder = root + "/" + kCacheFolder;
  if (!MakeFolder(root) || !MakeFolder(folder)) return {};
  return folder + "/" + kWisdomName;
}

void UseFftWisdomCache(std::string path) { PlanRegistry::Instance().UseCache(std::move(path)); }

namespace {
std::atomic<uint64_t> planGeneration{0};
}  // namespace

void ReleaseFftPlans() {
  PlanRegistry::Instance().Release();
  planGeneration.fetch_add(1);
}

uint64_t FftPlanGeneration() { return planGeneration.load(); }

fftw_plan RealToComplexPlan(int32_t length, FftPlanKind kind) {
  return PlanRegistry::Instance().Plan({PlanShape::RealToComplex, length}, kind);
}

fftw_plan ComplexPlan(int32_t length, FftPlanKind kind) {
  return PlanRegistry::Instance().Plan({PlanShape::ComplexForward, length}, kind);
}

}  // namespace quilmar
