// Loading a profile for Python, and handing it to a session.
#include "python/src/loaded_profile.h"

#include <memory>
#include <new>

#include <pybind11/pybind11.h>

#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "session/tng_session.h"
#include "display/panel_size.h"
#include "python/src/last_message_sink.h"

namespace quilmar::python {

namespace py = pybind11;

namespace {

std::string ColumnLetter(int32_t index) { return std::string(1, static_cast<char>('A' + index)); }

// OSError(errno, text, filename) becomes FileNotFoundError, PermissionError ... by errno.
[[noreturn]] void ThrowOSError(const SystemReason& reason, const std::string& path) {
  const py::object type = py::reinterpret_borrow<py::object>(PyExc_OSError);
  const py::object error = reason.error != 0
                               ? type(reason.error, reason.text, path)
                               : type("cannot open the profile " + path + ": " + reason.text);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

void Resample(TngSession& session, LoadedProfile& profile, const ResampleRequest& resample) {
  const double step = resample.medianSpacing ? profile.report.spacing.medianGap : resample.step;
  LastMessageSink messages;
  ResampleSummary summary;
  switch (ResampleLoadedProfile(session.Profile(), session.Flags(), step, messages, &summary)) {
    case ResampleOutcome::Resampled:
      profile.report.resampling = summary;
      return;
    case ResampleOutcome::OutOfMemory:
      throw std::bad_alloc();
    case ResampleOutcome::StepNotPositive:
    case ResampleOutcome::TooFewDistances:
    case ResampleOutcome::TooManyPoints:
      throw py::value_error(messages.Last());
  }
}

}  // namespace

LoadedProfile LoadProfile(const ProfileReadRequest& request,
                          const std::optional<ResampleRequest>& resample) {
  auto session = std::make_unique<TngSession>();  // large: kept off the stack
  SetSessionStartValues(*session, kPanelWidth, kPanelHeight);
  LoadedProfile profile;
  profile.request = request;
  LastMessageSink messages;
  ProfileLoadOutcome loaded;
  {
    py::gil_scoped_release released;
    loaded = ReadProfile(session->Profile(), session->Flags(), request, messages, &profile.report.reader);
  }
  switch (loaded.kind) {
    case ProfileLoadKind::Loaded:
      break;
    case ProfileLoadKind::OpenFailed:
      ThrowOSError(loaded.reason, request.path);
    case ProfileLoadKind::NoDataLine:
      throw py::value_error("no data line in " + request.path + " (distance in column " +
                            ColumnLetter(request.xColumn) + ", CBA in column " +
                            ColumnLetter(request.cbaColumn) + ")");
    case ProfileLoadKind::OutOfMemory:
      throw std::bad_alloc();
    case ProfileLoadKind::TooManyPoints:
    case ProfileLoadKind::OutOfOrder:
    case ProfileLoadKind::LineTooLong:
      throw py::value_error(loaded.message);
  }
  profile.report.spacing = MeasureSpacing(*session);
  if (resample) {
    Resample(*session, profile, *resample);
  } else {
    profile.report.spacingWarning = profile.report.spacing.Uneven();
  }
  profile.x.assign(session->ProfileX.begin() + 1, session->ProfileX.end());
  profile.cba.assign(session->ProfileCba.begin() + 1, session->ProfileCba.end());
  profile.xMin = session->XMin;
  profile.xMax = session->XMax;
  return profile;
}

void InstallProfile(const LoadedProfile& profile, TngSession& session) {
  SetSessionStartValues(session, kPanelWidth, kPanelHeight);
  session.ProfilePath = profile.request.path;
  session.XColumnIndex = profile.request.xColumn;
  session.CbaColumnIndex = profile.request.cbaColumn;
  session.ProfileX.assign(1, 0.0);
  session.ProfileX.insert(session.ProfileX.end(), profile.x.begin(), profile.x.end());
  session.ProfileCba.assign(1, 0.0);
  session.ProfileCba.insert(session.ProfileCba.end(), profile.cba.begin(), profile.cba.end());
  session.XMin = profile.xMin;
  session.XMax = profile.xMax;
  session.PointCount = static_cast<int32_t>(profile.x.size());
  LastMessageSink messages;
  if (!AllocProfileBuffers(session, messages)) throw std::bad_alloc();
}

}  // namespace quilmar::python
