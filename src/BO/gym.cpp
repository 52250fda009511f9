/*
 * Reads a gym from a reply object, splitting its single location text into latitude and longitude.
 */
#include "BO/gym.h"

#include "BO/json_read.h"

bool parseLocation(const QString& text, double& latitude, double& longitude) {
    // "47.1, 8.5, 400" gives three pieces, of which the first two are used: 47.1 and 8.5.
    const QStringList pieces = text.split(u',');
    if (pieces.size() < 2)
        return false;
    bool latitudeOk = false;
    bool longitudeOk = false;
    const double lat = pieces[0].trimmed().toDouble(&latitudeOk);
    const double lng = pieces[1].trimmed().toDouble(&longitudeOk);
    if (!latitudeOk || !longitudeOk)
        return false;
    // Assigned only after both pieces have parsed, so the caller's values stay untouched on
    // failure.
    latitude = lat;
    longitude = lng;
    return true;
}

Gym Gym::fromJson(const QJsonObject& json) {
    Gym gym;
    gym.id = requireString(json, QStringLiteral("id"));
    gym.name = stringOr(json, QStringLiteral("name"));
    gym.adress = stringOr(json, QStringLiteral("adress"));
    gym.city = stringOr(json, QStringLiteral("city"));
    gym.country = stringOr(json, QStringLiteral("country"));
    // The fallback parses to 0 and 0 and serves an absent or null location. An empty string is not
    // replaced: it has no comma and throws.
    const QString location = stringOr(json, QStringLiteral("location"), QStringLiteral("0.0 ,0.0 "));
    if (!parseLocation(location, gym.latitude, gym.longitude))
        throw FormatError(QStringLiteral("\"location\" is not two numbers separated by a comma: ") + location);
    return gym;
}

QString Gym::toString() const {
    return QStringLiteral("Gym(id: %1, name: %2, adress: %3, city: %4, country: %5, latitude: %6, "
                          "longitude: %7)")
        .arg(id, name, adress, city, country)
        .arg(latitude)
        .arg(longitude);
}
