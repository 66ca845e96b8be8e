// Placing the sources on the map and writing them as CSV and GeoJSON.
#include "stations/source_map.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/number_text.h"
#include "core/replacing_file.h"
#include "stations/map_projection.h"

namespace quilmar {

namespace {

// Digits after the point: a millimetre in metres, about a centimetre in degrees.
std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Adding 0.0 turns a negative zero into a plain zero, so the text never shows "-0" for it.
std::string Number(double value) { return FormatGeneral(value + 0.0, '.'); }

// Bytes from 0x20 up, other than the quote and the backslash, pass through unchanged, so UTF-8
// names stay as they are.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// Quotes a field only when a comma, a quote or a newline would break the row; inner quotes are
// doubled, so a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

bool AddLongitudes(std::vector<MappedSource>& sources, const MapProjection& projection,
                   std::string& error) {
  for (MappedSource& s : sources) {
    // Coordinates are written in place and the loop stops at the first failure, so after false the
    // earlier sources are filled and the later ones are not.
    if (!projection.Inverse(s.east, s.north, s.longitude, s.latitude)) {
      error = "a source of line " + s.line + " cannot be placed in longitude and latitude";
      return false;
    }
  }
  return true;
}

std::string SourceMapCsv(const std::vector<MappedSource>& sources, const std::string& crs,
                         bool withLongitudes) {
  std::string text =
      "line,easting_m,northing_m,longitude,latitude,distance_m,depth_m,depth_low_m,depth_high_m,"
      "n_star,gn,kind,crs\n";
  for (const MappedSource& s : sources) {
    // The order here must follow the header above. Without longitudes the two cells are empty but
    // their commas stay, so a row still has 13 columns.
    text += CsvField(s.line) + ',' + Fixed(s.east, 3) + ',' + Fixed(s.north, 3) + ',' +
            (withLongitudes ? Fixed(s.longitude, 7) : "") + ',' +
            (withLongitudes ? Fixed(s.latitude, 7) : "") + ',' + Fixed(s.distance, 3) + ',' +
            Fixed(s.depth, 3) + ',' + Fixed(s.depthLow, 3) + ',' + Fixed(s.depthHigh, 3) + ',' +
            std::to_string(s.nStar) + ',' + Number(s.gn) + ',' + CsvField(s.kind) + ',' +
            CsvField(crs) + '\n';
  }
  return text;
}

std::string SourceMapGeoJson(const std::vector<MappedSource>& sources, const std::string& crs) {
  std::string text = "{\"type\": \"FeatureCollection\",\n\"features\": [";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const MappedSource& s = sources[i];
    // The comma goes before each feature but the first, which leaves none trailing; with no
    // sources the array is empty and the text is still valid JSON.
    text += i == 0 ? "\n" : ",\n";
    text += "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [" +
            Fixed(s.longitude, 7) + ", " + Fixed(s.latitude, 7) + "]}, \"properties\": {" +
            "\"line\": " + JsonString(s.line) + ", \"kind\": " +
            (s.kind.empty() ? std::string("null") : JsonString(s.kind)) +
            ", \"depth_m\": " + Fixed(s.depth, 3) + ", \"depth_low_m\": " + Fixed(s.depthLow, 3) +
            ", \"depth_high_m\": " + Fixed(s.depthHigh, 3) + ", \"n_star\": " +
            std::to_string(s.nStar) + ", \"gn\": " + Number(s.gn) + ", \"distance_m\": " +
            Fixed(s.distance, 3) + ", \"easting_m\": " + Fixed(s.east, 3) + ", \"northing_m\": " +
            Fixed(s.north, 3) + ", \"crs\": " + JsonString(crs) + "}}";
  }
  text += "\n]}\n";
  return text;
}

bool WriteWholeText(const std::string& path, const std::string& text, std::string& error) {
  ReplacingFile file;
  if (!file.Open(path)) {
    error = "cannot write " + path + ": " + std::strerror(file.Error());
    return false;
  }
  // The order matters: Commit runs only once every byte has been accepted, so a short write is
  // never committed.
  if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size() || !file.Commit()) {
    // EIO stands in when the file recorded no error number, as strerror(0) would describe a
    // success.
    error = "cannot write " + path + ": " + std::strerror(file.Error() != 0 ? file.Error() : EIO);
    return false;
  }
  return true;
}

}  // namespace quilmar
