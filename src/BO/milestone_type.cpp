#include "BO/milestone_type.h"

#include "BO/json_read.h"

MilestoneType MilestoneType::defaultType() {
    return {QStringLiteral("1"), QStringLiteral("points"), QStringLiteral("POINTS SCORED")};
}

std::optional<qint64> MilestoneType::parameterCap(const QString& typeId) {
    if (typeId == QLatin1String("1") || typeId.isEmpty() || typeId == QLatin1String("null"))
        return kPointsCap;
    if (typeId == QLatin1String("2") || typeId == QLatin1String("3"))
        return kCountCap;
    return std::nullopt;
}

QString MilestoneType::cappedParameter(const QString& typeId, const QString& parameter) {
    const std::optional<qint64> cap = parameterCap(typeId);
    bool isNumber = false;
    const double value = parameter.toDouble(&isNumber);
    if (cap && isNumber && value > double(*cap))
        return QString::number(*cap);
    return parameter;
}

MilestoneType MilestoneType::fromJson(const QJsonObject& json) {
    MilestoneType type;
    type.id = requireString(json, QStringLiteral("id"));
    type.strId = requireString(json, QStringLiteral("str_id"));
    type.name = requireString(json, QStringLiteral("name"));
    return type;
}

OrderedJsonObject MilestoneType::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("str_id"), strId)
        .add(QStringLiteral("name"), name);
}

QString MilestoneType::toString() const {
    // One arg call fills the three places together, so a name holding "%1" stays as it is; chained
    // calls would replace it.
    return QStringLiteral("MilestoneType(id: %1, strId: %2, name: %3)").arg(id, strId, name);
}
