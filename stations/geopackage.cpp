// The GDAL/OGR calls behind the GeoPackage; GDAL's own file access never touches the target.
#include "stations/geopackage.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <cpl_error.h>
#include <cpl_vsi.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "stations/source_map.h"

namespace quilmar {

namespace {

// Builds the GeoPackage in GDAL's in-memory file system and hands the finished bytes to
// WriteWholeText. WriteSourceMapGeoPackage takes a fresh name from MemoryPath, has BuildFile
// create the layer, its fields and one feature per source there, then takes the buffer over and
// removes the name. A failure inside BuildFile comes back as text, to which the path is added.
struct Field {
  const char* name;
  OGRFieldType type;
};
// The position in this array is the field index that BuildFile passes to the OGR_F_SetField calls,
// so a field added or moved here must be matched there.
constexpr Field kFields[] = {{"line", OFTString},         {"kind", OFTString},
                             {"depth_m", OFTReal},        {"depth_low_m", OFTReal},
                             {"depth_high_m", OFTReal},   {"n_star", OFTInteger},
                             {"gn", OFTReal},             {"distance_m", OFTReal},
                             {"easting_m", OFTReal},      {"northing_m", OFTReal}};

// All of the process shares /vsimem, so the atomic counter gives each call its own file, even when
// calls overlap.
std::string MemoryPath() {
  static std::atomic<unsigned> counter{0};
  return "/vsimem/quilmar-source-map-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + ".gpkg";
}

std::string LastGdalError(const char* fallback) {
  const char* text = CPLGetLastErrorMsg();
  return text && *text ? text : fallback;
}

// Writes the layer into the dataset at `memory`; false with `error` set.
bool BuildFile(const std::string& memory, const std::vector<MappedSource>& sources,
               const std::string& crs, std::string& error) {
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (!driver) {
    error = "GDAL has no GeoPackage driver";
    return false;
  }
  GDALDatasetH dataset = GDALCreate(driver, memory.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!dataset) {
    error = LastGdalError("GDAL cannot make the GeoPackage");
    return false;
  }
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  // From here on `ok` carries any failure to the end instead of an early return, so that the
  // reference system and the dataset are released on each path.
  bool ok = OSRSetFromUserInput(srs, crs.c_str()) == OGRERR_NONE;
  if (!ok) error = "GDAL does not know the CRS " + crs;
  // Makes x the easting and y the northing even for a CRS that declares northing first, to match
  // the points set below.
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  OGRLayerH layer = ok ? GDALDatasetCreateLayer(dataset, "sources", srs, wkbPoint, nullptr) : nullptr;
  if (ok && !layer) {
    error = LastGdalError("GDAL cannot make the layer");
    ok = false;
  }
  for (const Field& f : kFields) {
    if (!ok) break;
    OGRFieldDefnH definition = OGR_Fld_Create(f.name, f.type);
    ok = OGR_L_CreateField(layer, definition, TRUE) == OGRERR_NONE;
    // The layer keeps its own copy of the definition, so this one is freed whether or not the call
    // succeeded.
    OGR_Fld_Destroy(definition);
    if (!ok) error = LastGdalError("GDAL cannot make a field");
  }
  // One transaction round all the features spares SQLite a commit for each of them.
  if (ok) GDALDatasetStartTransaction(dataset, FALSE);
  for (const MappedSource& s : sources) {
    if (!ok) break;
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, s.line.c_str());
    // An empty kind is left unset, which makes the cell null rather than an empty string.
    if (!s.kind.empty()) OGR_F_SetFieldString(feature, 1, s.kind.c_str());
    OGR_F_SetFieldDouble(feature, 2, s.depth);
    OGR_F_SetFieldDouble(feature, 3, s.depthLow);
    OGR_F_SetFieldDouble(feature, 4, s.depthHigh);
    OGR_F_SetFieldInteger(feature, 5, s.nStar);
    OGR_F_SetFieldDouble(feature, 6, s.gn);
    OGR_F_SetFieldDouble(feature, 7, s.distance);
    OGR_F_SetFieldDouble(feature, 8, s.east);
    OGR_F_SetFieldDouble(feature, 9, s.north);
    OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
    OGR_G_SetPoint_2D(point, 0, s.east, s.north);
    // "Directly" passes ownership of the point to the feature, which frees it in OGR_F_Destroy; it
    // must not be destroyed separately.
    OGR_F_SetGeometryDirectly(feature, point);
    ok = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    if (!ok) error = LastGdalError("GDAL cannot add a source");
    OGR_F_Destroy(feature);
  }
  if (ok) ok = GDALDatasetCommitTransaction(dataset) == OGRERR_NONE;
  OSRDestroySpatialReference(srs);
  // Closing writes out what GDAL still holds, so the caller may take the memory file only after
  // this.
  GDALClose(dataset);
  return ok;
}

}  // namespace

bool WriteSourceMapGeoPackage(const std::string& path, const std::vector<MappedSource>& sources,
                              const std::string& crs, std::string& error) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    GDALAllRegister();
    // GDAL's own printing would add lines to the run's one message; its text is taken
    // into `error` instead.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
  const std::string memory = MemoryPath();
  std::string why;
  const bool built = BuildFile(memory, sources, crs, why);
  vsi_l_offset length = 0;
  // TRUE detaches the buffer from the memory file and makes it ours, hence the VSIFree below.
  GByte* bytes = built ? VSIGetMemFileBuffer(memory.c_str(), &length, TRUE) : nullptr;
  // Removes what a failed build may have left; after a successful one the name is already gone.
  VSIUnlink(memory.c_str());
  if (!bytes) {
    error = "cannot write " + path + ": " + (why.empty() ? "GDAL made no file" : why);
    return false;
  }
  // The length is passed because the file is binary and contains zero bytes.
  const bool written = WriteWholeText(path, std::string(reinterpret_cast<const char*>(bytes), length), error);
  VSIFree(bytes);
  return written;
}

}  // namespace quilmar
