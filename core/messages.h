// Every fixed text the program shows a user, each written once.
//
// The texts are the users' words, typos included ("Eror", "greater then"): files of
// earlier runs and users' habits know them. Code decides by an outcome's kind, never by
// comparing these texts.
#pragma once

#include <string>
#include <string_view>

namespace quilmar::msg {

// Captions of the captioned boxes.
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kWarningCaption = "Warning";
inline constexpr std::string_view kSaveSettingsFailedCaption = "Eror";

// Typed parameters.
inline constexpr std::string_view kParameterRequired = "Parameter is required";
inline constexpr std::string_view kNotANumberSuffix = " Is not a number";
inline constexpr std::string_view kInputFileRequired = "Input file name is required field.";
inline constexpr std::string_view kGridNameRequired = "Output grid file name is required field.";

// The profile and the work arrays.
inline constexpr std::string_view kTooManyPoints =
    "Error - Number of input point is greater then 10000";
inline constexpr std::string_view kLowMemoryForData = "Error - low free memory for data";
inline constexpr std::string_view kLowMemoryForGrids = "Error - low free memory for grids";
// The batch tool: memory or a thread the system would not give.
inline constexpr std::string_view kOutOfMemory = "out of memory";
inline constexpr std::string_view kCannotStartThread = "cannot start a thread";
// A file that opens but is no regular file (a FIFO, a device, a folder): the system has
// no error number for that.
inline constexpr std::string_view kNotARegularFile = "not a regular file";
// A file operation failed and the system gave no reason.
inline constexpr std::string_view kCannotBeRead = "cannot be read";
inline constexpr std::string_view kCannotBeWritten = "cannot be written";

// The sweep's refusals.
inline constexpr std::string_view kEndDepthNotDeeper = "End depth must be greater than start depth";
inline constexpr std::string_view kStartNumberTooSmall = "Start number must be >= than 1";
inline constexpr std::string_view kEndNumberNotGreater =
    "End number must be greater than start number";
inline constexpr std::string_view kStepTooLarge =
    "Step number must be less than end number minus start number";
inline constexpr std::string_view kStepTooSmall = "Step number must be >= than 1";
inline constexpr std::string_view kLoadDataFirst = "Load data first";
inline constexpr std::string_view kDepthRangeTooSmall =
    "Depth difference must be greater average distance between profile points";
inline constexpr std::string_view kTooManyLevels = "Overstep max. number of depth levels (10000)";
inline constexpr std::string_view kCancelCalculation = "Cancel calculation?";

// Reading a profile: the line's number, and the distances or the limit, go between.
inline constexpr std::string_view kOutOfOrderPrefix = "Error - distances out of order at line ";
inline constexpr std::string_view kOutOfOrderAfter = " after ";
inline constexpr std::string_view kLineTooLongPrefix = "Error - line ";
inline constexpr std::string_view kLineTooLongMiddle = " is longer than ";
inline constexpr std::string_view kLineTooLongSuffix = " characters";

// Resampling a profile; the steps in metres go between.
inline constexpr std::string_view kResampleStepNotPositive =
    "Error - the resampling step must be a positive number of metres";
inline constexpr std::string_view kResampleTooFewDistances =
    "Error - resampling needs at least two different distances";
inline constexpr std::string_view kResampleTooManyPrefix = "Error - resampling at ";
inline constexpr std::string_view kResampleTooManyMiddle =
    " m gives more than 10000 points: the smallest step that fits is ";
inline constexpr std::string_view kMetresSuffix = " m";

// Loading a profile in the window; the file's name (and for an open, the system's
// reason) follows the prefix.
inline constexpr std::string_view kCannotOpenProfilePrefix = "Cannot open the profile file ";
inline constexpr std::string_view kNoProfilePointsPrefix = "No profile points in the file ";
inline constexpr std::string_view kUnevenSpacingCaption = "Uneven spacing";

// Browsing.
inline constexpr std::string_view kNCorrectedForStep = "N was corrected for step";

// The settings file.
inline constexpr std::string_view kReadSettingsFailed =
    "Error by read config file - use default values";
inline constexpr std::string_view kSaveSettingsFailed = "Error by save config file";

// Grid saving; the file's name follows each text.
inline constexpr std::string_view kGridSavedPrefix = "Grid ";
inline constexpr std::string_view kGridSavedSuffix = " saved OK";
inline constexpr std::string_view kGridOpenFailedPrefix = "Error by opening %s file: ";
inline constexpr std::string_view kGridWriteFailedPrefix = "Error by writing to file: ";

// Exporting the section view's figure; the file's name follows each text.
inline constexpr std::string_view kFigureTypeUnknownPrefix =
    "Name the picture with .png, .svg or .pdf: ";
inline constexpr std::string_view kFigureWriteFailedPrefix = "Cannot write ";

// "<typed> Is not a number".
inline std::string NotANumber(std::string_view typed) {
  std::string text(typed);
  text += kNotANumberSuffix;
  return text;
}

}  // namespace quilmar::msg
