// The texts of the start-up window, in one place, in the chosen language
// (base/texts.h).
#pragma once

#include "base/texts.h"

#include <QString>

namespace splicora::gui::startup_texts {

// The program name and the version are the same in every language, so only the sentences go
// through tr.
inline QString window_title(const QString& version) {
    return QStringLiteral("Splicora v%1").arg(version);
}
inline QString program_name() {
    return QStringLiteral("Splicora");
}
inline QString version_line(const QString& version) {
    return QStringLiteral("v%1").arg(version);
}
inline QString checking() {
    return QString::fromUtf8(splicora::tr("Đang kiểm tra phiên bản..."));
}
// The %1 is filled in after translation, so every translated text must keep its %1.
inline QString new_version_found(const QString& version) {
    return QString::fromUtf8(splicora::tr("Phát hiện bản mới: v%1")).arg(version);
}
// fromUtf8 reads tr's bytes as UTF-8, which covers the emoji and the accented letters.
inline QString update_now(const QString& version) {
    return QString::fromUtf8(splicora::tr("⬇️ CẬP NHẬT NGAY (v%1)")).arg(version);
}
inline QString update_starting() {
    return QString::fromUtf8(splicora::tr("Đang khởi động..."));
}
inline QString skip() {
    return QString::fromUtf8(splicora::tr("Bỏ qua"));
}

}  // namespace splicora::gui::startup_texts
