// Loading a profile for Python, and handing it to a session.
#include "python/src/loaded_profile.h"

#include <new>

#include <pybind11/pybind11.h>

#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "core/session_flags.h"
#include "python/src/last_message_sink.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

// OSError(errno, text, filename) becomes FileNotFoundError, PermissionError ... by errno.
[[noreturn]] void ThrowOSError(const SystemReason& reason, const std::string& path) {
  // PyExc_OSError is a borrowed reference, so the wrapper takes a count of its own.
  const py::object type = py::reinterpret_borrow<py::object>(PyExc_OSError);
  // Without an error number there is nothing to choose a subclass by, so the exception carries one
  // composed text instead.
  const py::object error = reason.error != 0
                               ? type(reason.error, reason.text, path)
                               : type("cannot open the profile " + path + ": " + reason.text);
  // The type is read from the built object, since calling OSError may have returned a subclass.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  // This exception picks up the pending Python error, so the error must be set first.
  throw py::error_already_set();
}

// Resamples the points in place and records the summary; each failure leaves as a C++ exception
// that pybind11 translates for Python.
void Resample(ProfileData& data, SessionFlags& flags, LoadedProfile& profile,
              const ResampleRequest& resample) {
  // The median gap is read from the report, so the spacing must have been measured before this
  // call.
  const double step = resample.medianSpacing ? profile.report.spacing.medianGap : resample.step;
  LastMessageSink messages;
  ResampleSummary summary;
  switch (ResampleLoadedProfile(data, flags, step, messages, &summary)) {
    case ResampleOutcome::Resampled:
      profile.report.resampling = summary;
      return;
    case ResampleOutcome::OutOfMemory:
      throw std::bad_alloc();
    case ResampleOutcome::StepNotPositive:
    case ResampleOutcome::TooFewDistances:
    case ResampleOutcome::TooManyPoints:
      // The sink kept the text the resampler showed, which becomes the text of the ValueError.
      throw py::value_error(messages.Last());
  }
}

}  // namespace

// Reads, measures and optionally resamples a profile, then copies the points out without their
// placeholder entry.
LoadedProfile LoadProfile(const ProfileReadRequest& request,
                          const std::optional<ResampleRequest>& resample) {
  // The profile is read into parts of its own; a sweep installs it into its session.
  ProfileData data;
  data.MaxPoints = kMaxPoints;
  SessionFlags flags;
  LoadedProfile profile;
  profile.request = request;
  LastMessageSink messages;
  ProfileLoadOutcome loaded;
  {
    // Other Python threads may run during the read. The block ends before the switch because
    // raising Python errors needs the lock again.
    py::gil_scoped_release released;
    loaded = ReadProfile(data, flags, request, messages, &profile.report.reader);
  }
  switch (loaded.kind) {
    case ProfileLoadKind::Loaded:
      break;
    case ProfileLoadKind::OpenFailed:
      // ThrowOSError does not return, so control cannot fall into the next case.
      ThrowOSError(loaded.reason, request.path);
    case ProfileLoadKind::NoDataLine:
      throw py::value_error(NoDataLineText(request.path, request.xColumn, request.cbaColumn));
    case ProfileLoadKind::OutOfMemory:
      throw std::bad_alloc();
    case ProfileLoadKind::TooManyPoints:
    case ProfileLoadKind::OutOfOrder:
    case ProfileLoadKind::LineTooLong:
      throw py::value_error(loaded.message);
  }
  // Measured before resampling, so the report describes the spacing as read.
  profile.report.spacing = MeasureSpacing(data);
  if (resample) {
    Resample(data, flags, profile, *resample);
  } else {
    // Uneven spacing is flagged only when the points are kept as they were read.
    profile.report.spacingWarning = profile.report.spacing.Uneven();
  }
  profile.x.assign(data.ProfileX.begin() + 1, data.ProfileX.end());
  profile.cba.assign(data.ProfileCba.begin() + 1, data.ProfileCba.end());
  profile.xMin = data.XMin;
  profile.xMax = data.XMax;
  return profile;
}

// Does the reverse of the copying in LoadProfile: entry 0 becomes a placeholder again and the
// points start at index 1.
void InstallProfile(const LoadedProfile& loaded, ProfileData& profile) {
  profile.MaxPoints = kMaxPoints;
  profile.ProfilePath = loaded.request.path;
  profile.XColumnIndex = loaded.request.xColumn;
  profile.CbaColumnIndex = loaded.request.cbaColumn;
  profile.ProfileX.assign(1, 0.0);
  profile.ProfileX.insert(profile.ProfileX.end(), loaded.x.begin(), loaded.x.end());
  profile.ProfileCba.assign(1, 0.0);
  profile.ProfileCba.insert(profile.ProfileCba.end(), loaded.cba.begin(), loaded.cba.end());
  profile.XMin = loaded.xMin;
  profile.XMax = loaded.xMax;
  profile.PointCount = static_cast<int32_t>(loaded.x.size());
  LastMessageSink messages;
  // Comes after the points and PointCount are set; RunTngSweep refuses a profile whose work arrays
  // are absent or too short for that count.
  if (!AllocProfileBuffers(profile, messages)) throw std::bad_alloc();
}

}  // namespace quilmar::python
