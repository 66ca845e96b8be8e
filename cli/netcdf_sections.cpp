// The sections of a run written with netCDF-C.
#include "cli/netcdf_sections.h"

#include <netcdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "core/number_text.h"

namespace quilmar {

namespace {

// netCDF-C keeps its open files in shared tables and is not thread-safe, while a survey
// writes a file per profile on several threads: every call into it holds this lock.
std::mutex& NetcdfLock() {
  // A local static is built once, on first use, even when several threads arrive together, and all
  // NetcdfSections objects share it.
  static std::mutex lock;
  return lock;
}

// Narrowed to float once, so that grid values are compared with the blank in their own precision
// and the same number serves as the _FillValue of gn.
constexpr float kBlankNode = static_cast<float>(kBlankValue);
constexpr double kMissing = NC_FILL_DOUBLE;

// The length is passed explicitly, so no terminating null is stored. Like the two helpers below,
// it takes NC_GLOBAL as the variable for an attribute of the whole file.
int PutText(int id, int variable, const char* name, const std::string& text) {
  return nc_put_att_text(id, variable, name, text.size(), text.data());
}

int PutDouble(int id, int variable, const char* name, double value) {
  return nc_put_att_double(id, variable, name, NC_DOUBLE, 1, &value);
}

int PutInt(int id, int variable, const char* name, int value) {
  return nc_put_att_int(id, variable, name, NC_INT, 1, &value);
}

// A coordinate variable with its CF attributes.
int DefineCoordinate(int id, const char* name, int dimension, nc_type type, int& variable,
                     const char* longName, const char* units, const char* axis) {
  // Each step runs only while the status is good, so the first failure is what the caller gets.
  // Null units or axis leave that attribute out, as for the two N* variables.
  int status = nc_def_var(id, name, type, 1, &dimension, &variable);
  if (status == NC_NOERR) status = PutText(id, variable, "long_name", longName);
  if (status == NC_NOERR && units) status = PutText(id, variable, "units", units);
  if (status == NC_NOERR && axis) status = PutText(id, variable, "axis", axis);
  return status;
}

// Defines one double per swept N*. The _FillValue must stay equal to what Finish stores for a
// table row without a value, or readers would take the gap for a number.
int DefineSweepVariable(int id, const char* name, int dimension, int& variable,
                        const char* longName, const char* units) {
  int status = nc_def_var(id, name, NC_DOUBLE, 1, &dimension, &variable);
  if (status == NC_NOERR) status = PutText(id, variable, "long_name", longName);
  if (status == NC_NOERR) status = PutText(id, variable, "units", units);
  if (status == NC_NOERR) status = PutDouble(id, variable, "_FillValue", kMissing);
  return status;
}

}  // namespace

NetcdfSections::NetcdfSections() = default;

// Drops a file that Finish did not close. It takes the lock itself, because Abandon does not.
NetcdfSections::~NetcdfSections() {
  const std::lock_guard<std::mutex> lock(NetcdfLock());
  Abandon();
}

// Requires NetcdfLock to be held already; the mutex is not recursive, so locking here would
// deadlock Check's callers. An id_ of -1 means no open dataset, which makes a second call
// harmless.
void NetcdfSections::Abandon() {
  if (id_ >= 0) nc_abort(id_);
  id_ = -1;
}

// Any netCDF error ends the whole file: the text is saved, the dataset aborted and id_ reset, so
// later PutSection and Finish calls refuse instead of using a dead id. Call it with the lock held.
bool NetcdfSections::Check(int status, std::string& error) {
  if (status == NC_NOERR) return true;
  error = nc_strerror(status);
  Abandon();
  return false;
}

// Must come first: it lays out all dimensions, variables and attributes and writes the
// coordinates. The gn values are left to PutSection, the sweep maxima and the actual range to
// Finish.
bool NetcdfSections::Create(const std::string& path, const ProfileData& profile,
                            const SectionData& section, const std::vector<int32_t>& nStars,
                            const ProfileReport& report, std::string& error) {
  const std::lock_guard<std::mutex> lock(NetcdfLock());
  const int32_t m = profile.PointCount;
  const int32_t k = section.DepthLevelCount;
  if (!file_.Open(path)) {
    error = std::strerror(file_.Error());
    return false;
  }
  // netCDF opens files by name: the new file, still nameless, is reached through the
  // process's own descriptor link, so it replaces the target only on Commit.
  const std::string through = "/proc/self/fd/" + std::to_string(file_.Descriptor());
  if (!Check(nc_create(through.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &id_), error)) return false;
  int ignored = 0;
  nc_set_fill(id_, NC_NOFILL, &ignored);  // every value is written

  // The position of an N* in this list is its index along n_star: with 10, 20, 30 saved,
  // PutSection puts N* = 20 at index 1.
  nStars_ = nStars;
  row_.assign(static_cast<std::size_t>(m), 0.0f);
  int nStarDim = 0, depthDim = 0, xDim = 0, sweptDim = 0;
  // The sweep has its own dimension, one entry per row of the report's table, because its length
  // need not equal the number of saved sections.
  const std::size_t swept = report.table.size();
  // From here to nc_enddef the calls form a chain: once one fails the rest are skipped, and the
  // single Check at the end reports that first error.
  int status = nc_def_dim(id_, "n_star", nStars.size(), &nStarDim);
  if (status == NC_NOERR) status = nc_def_dim(id_, "depth", static_cast<std::size_t>(k), &depthDim);
  if (status == NC_NOERR) status = nc_def_dim(id_, "x", static_cast<std::size_t>(m), &xDim);
  if (status == NC_NOERR) status = nc_def_dim(id_, "swept_n_star", swept, &sweptDim);

  int nStarVar = 0, depthVar = 0, xVar = 0, sweptVar = 0;
  if (status == NC_NOERR) {
    status = DefineCoordinate(id_, "n_star", nStarDim, NC_INT, nStarVar,
                              "number of series terms N* of the section", nullptr, nullptr);
  }
  if (status == NC_NOERR) {
    status = DefineCoordinate(id_, "depth", depthDim, NC_DOUBLE, depthVar, "depth below the profile",
                              "m", "Z");
  }
  if (status == NC_NOERR) status = PutText(id_, depthVar, "positive", "down");
  if (status == NC_NOERR) status = PutText(id_, depthVar, "standard_name", "depth");
  if (status == NC_NOERR) {
    status = DefineCoordinate(id_, "x", xDim, NC_DOUBLE, xVar, "distance along the profile", "m", "X");
  }
  if (status == NC_NOERR) {
    status = DefineCoordinate(id_, "swept_n_star", sweptDim, NC_INT, sweptVar,
                              "number of series terms N* of the sweep", nullptr, nullptr);
  }
  // The last dimension varies fastest in the file, so the values of one depth level lie together
  // and PutSection can write them as one row.
  const int gnDims[3] = {nStarDim, depthDim, xDim};
  if (status == NC_NOERR) status = nc_def_var(id_, "gn", NC_FLOAT, 3, gnDims, &gnVariable_);
  if (status == NC_NOERR) {
    status = PutText(id_, gnVariable_, "long_name", "total normalized gradient Gn");
  }
  if (status == NC_NOERR) status = PutText(id_, gnVariable_, "units", "1");
  if (status == NC_NOERR) {
    status = nc_put_att_float(id_, gnVariable_, "_FillValue", NC_FLOAT, 1, &kBlankNode);
  }
  // Filled in by Finish; of fixed size, so rewriting it moves no data.
  const float noRange[2] = {0.0f, 0.0f};
  if (status == NC_NOERR) {
    status = nc_put_att_float(id_, gnVariable_, "actual_range", NC_FLOAT, 2, noRange);
  }
  int gnMaxVar = 0, depthOfMaxVar = 0, xOfMaxVar = 0;
  if (status == NC_NOERR) {
    status = DefineSweepVariable(id_, "gn_max", sweptDim, gnMaxVar, "largest Gn of the section", "1");
  }
  if (status == NC_NOERR) {
    status = DefineSweepVariable(id_, "gn_max_depth", sweptDim, depthOfMaxVar,
                                 "depth of the largest Gn of the section", "m");
  }
  if (status == NC_NOERR) status = PutText(id_, depthOfMaxVar, "positive", "down");
  if (status == NC_NOERR) {
    status = DefineSweepVariable(id_, "gn_max_x", sweptDim, xOfMaxVar,
                                 "distance along the profile of the largest Gn of the section", "m");
  }

  const SweepParameters& p = report.parameters;
  if (status == NC_NOERR) status = PutText(id_, NC_GLOBAL, "Conventions", "CF-1.8");
  if (status == NC_NOERR) {
    status = PutText(id_, NC_GLOBAL, "title", "Total normalized gradient Gn of a gravity profile");
  }
  if (status == NC_NOERR) {
    status = PutText(id_, NC_GLOBAL, "source", std::string("quilmar-tng-batch ") + QUILMAR_VERSION);
  }
  if (status == NC_NOERR) status = PutText(id_, NC_GLOBAL, "source_file", report.file);
  if (status == NC_NOERR) status = PutDouble(id_, NC_GLOBAL, "h1_m", p.h1);
  if (status == NC_NOERR) status = PutDouble(id_, NC_GLOBAL, "h2_m", p.h2);
  if (status == NC_NOERR) status = PutInt(id_, NC_GLOBAL, "n1", p.n1);
  if (status == NC_NOERR) status = PutInt(id_, NC_GLOBAL, "n2", p.n2);
  if (status == NC_NOERR) status = PutInt(id_, NC_GLOBAL, "step", p.step);
  if (status == NC_NOERR) status = PutDouble(id_, NC_GLOBAL, "level_spacing_m", p.levelSpacing);
  if (status == NC_NOERR) status = PutInt(id_, NC_GLOBAL, "shown_n_star", report.shownN);
  // Present only for a resampled profile, so a missing attribute tells the reader that no
  // resampling was done.
  if (status == NC_NOERR && p.resampling) {
    status = PutDouble(id_, NC_GLOBAL, "resampling_step_m", p.resampling->step);
  }
  // Leaves define mode; the classic file format accepts variable data only after this.
  if (status == NC_NOERR) status = nc_enddef(id_);
  if (!Check(status, error)) return false;

  // One buffer serves both coordinates, hence the larger of the two lengths.
  std::vector<double> values(static_cast<std::size_t>(std::max(m, k)));
  // DepthLevels is read from index 1 and its sign is turned, so -50 becomes a depth of 50. Adding
  // 0.0 changes a negative zero into a plain 0.
  for (int32_t level = 1; level <= k; ++level) values[level - 1] = -profile.DepthLevels[level] + 0.0;
  status = nc_put_var_double(id_, depthVar, values.data());
  // The section's columns stand for evenly spaced points from XMin to XMax.
  for (int32_t point = 0; point < m; ++point) {
    // With XMin 0, XMax 100 and 5 points, point 3 lies at 0 + 3 * 100 / 4 = 75. A single point
    // takes XMin, which avoids dividing by zero.
    values[point] = m >= 2 ? profile.XMin + point * (profile.XMax - profile.XMin) / (m - 1)
                           : profile.XMin;
  }
  if (status == NC_NOERR) status = nc_put_var_double(id_, xVar, values.data());
  if (status == NC_NOERR) status = nc_put_var_int(id_, nStarVar, nStars.data());
  std::vector<int> sweptN;
  for (const TableRow& row : report.table) sweptN.push_back(row.nStar);
  // An empty vector may have a null data pointer, so nothing is written for an empty table.
  if (status == NC_NOERR && !sweptN.empty()) status = nc_put_var_int(id_, sweptVar, sweptN.data());
  return Check(status, error);
}

// Needs a successful Create, and an N* from the list given there. It also widens the value range
// that Finish writes, so all sections must be put before Finish.
bool NetcdfSections::PutSection(const ProfileData& profile, const SectionData& section,
                                int32_t nStar, std::string& error) {
  const std::lock_guard<std::mutex> lock(NetcdfLock());
  const auto at = std::find(nStars_.begin(), nStars_.end(), nStar);
  if (at == nStars_.end() || id_ < 0) {
    error = "no room for the section of N* = " + FormatInteger(nStar);
    return false;
  }
  const std::size_t index = static_cast<std::size_t>(at - nStars_.begin());
  const int32_t m = profile.PointCount;
  const int32_t k = section.DepthLevelCount;
  for (int32_t level = 1; level <= k; ++level) {
    for (int32_t point = 0; point < m; ++point) {
      // The grid is stored by point, with its levels in reverse order, while the file wants rows
      // by depth. With k = 5, level 1 reads index 4 and goes to depth index 0; level 5 reads index
      // 0.
      const float v = section.GridRows[point][k - level];
      row_[point] = v;
      // Blank nodes and non-finite values are still written to the file but stay out of the range,
      // which they would otherwise distort.
      if (v < kBlankNode && std::isfinite(v)) {
        low_ = std::min(low_, v);
        high_ = std::max(high_, v);
      }
    }
    const std::size_t start[3] = {index, static_cast<std::size_t>(level - 1), 0};
    const std::size_t count[3] = {1, 1, static_cast<std::size_t>(m)};
    if (!Check(nc_put_vara_float(id_, gnVariable_, start, count, row_.data()), error)) return false;
  }
  return true;
}

// Writes what is known only after the sweep, then closes the dataset and puts the file in place.
// After it id_ is -1, so further calls on the object fail.
bool NetcdfSections::Finish(const ProfileReport& report, std::string& error) {
  const std::lock_guard<std::mutex> lock(NetcdfLock());
  if (id_ < 0) {
    error = "the file was not created";
    return false;
  }
  const std::size_t swept = report.table.size();
  std::vector<double> gnMax(swept), depth(swept), x(swept);
  for (std::size_t i = 0; i < swept; ++i) {
    gnMax[i] = report.table[i].gnMax.value_or(kMissing);
    depth[i] = report.table[i].depth.value_or(kMissing);
    x[i] = report.table[i].x.value_or(kMissing);
  }
  int status = NC_NOERR;
  // The variable ids were local to Create, so they are looked up again by name; these names must
  // match the ones defined there.
  for (const auto& [name, values] : {std::pair{"gn_max", &gnMax}, std::pair{"gn_max_depth", &depth},
                                     std::pair{"gn_max_x", &x}}) {
    int variable = 0;
    if (status == NC_NOERR) status = nc_inq_varid(id_, name, &variable);
    if (status == NC_NOERR && swept > 0) status = nc_put_var_double(id_, variable, values->data());
  }
  // The bounds are in order only if some usable value was seen; otherwise the zeros written by
  // Create remain.
  if (status == NC_NOERR && low_ <= high_) {
    const float range[2] = {low_, high_};
    status = nc_redef(id_);
    if (status == NC_NOERR) status = nc_put_att_float(id_, gnVariable_, "actual_range", NC_FLOAT, 2, range);
    if (status == NC_NOERR) status = nc_enddef(id_);
  }
  if (!Check(status, error)) return false;
  const int closed = nc_close(id_);
  // Reset even when closing failed, so that the destructor does not abort an id already given up.
  id_ = -1;
  if (closed != NC_NOERR) {
    error = nc_strerror(closed);
    return false;
  }
  // Commit comes after nc_close, which flushes netCDF's buffers; committed earlier, the target
  // could be replaced by an incomplete file.
  if (!file_.Commit()) {
    error = std::strerror(file_.Error());
    return false;
  }
  return true;
}

}  // namespace quilmar
