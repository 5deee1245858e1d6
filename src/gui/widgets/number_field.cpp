#include "gui/widgets/number_field.h"

#include "base/fields.h"
#include "gui/tabs/tab_host.h"
#include "gui/texts.h"
#include "json/writer.h"

#include <QLineEdit>
#include <QValidator>

#include <cmath>
#include <limits>

namespace splicora::gui {

namespace {

// Digits, at most one point followed by at most `decimals` digits, a
// leading minus only where the range goes below zero. A number beyond the
// bound it moves away from as digits are added (above a top, below a
// negative bottom) is refused as typed; one between zero and a positive
// bottom may still grow into the range ("0" on the way to "0.5").
class NumberValidator : public QValidator {
public:
    NumberValidator(const NumberRange& range, QObject* parent) : QValidator(parent), range_(range) {}

    State validate(QString& input, int&) const override {
        if (input.isEmpty()) return Intermediate;
        qsizetype i = 0;
        if (input[0] == u'-') {
            if (range_.bottom >= 0) return Invalid;
            ++i;
        }
        qsizetype digits = 0, decimals = 0;
        bool point = false;
        for (; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c == u'.') {
                if (point || range_.decimals == 0) return Invalid;
                point = true;
            } else if (c >= u'0' && c <= u'9') {
                ++(point ? decimals : digits);
            } else {
                return Invalid;
            }
        }
        if (decimals > range_.decimals) return Invalid;
        if (digits + decimals == 0) return Intermediate;  // "-", "." or "-."
        const double value = input.toDouble();
        if (value > range_.top || (value < range_.bottom && value < 0)) return Invalid;
        if (value < range_.bottom) return Intermediate;
        return Acceptable;
    }

private:
    NumberRange range_;
};

}  // namespace

void limit_field(QLineEdit* field, const NumberRange& range) {
    field->setValidator(new NumberValidator(range, field));
}

QString field_text(double value, int decimals) {
    if (decimals == 0) return QString::number(static_cast<long long>(std::llround(value)));
    return QString::fromStdString(json::format_real(value));
}

bool correct_field(QLineEdit* field, const QString& name, double used, int decimals, TabHost& host) {
    const QString shown = field->text();
    const std::string utf8 = shown.toStdString();
    std::optional<double> value;
    if (decimals == 0) {
        if (const auto whole = fields::parse_whole(utf8)) value = static_cast<double>(*whole);
    } else {
        value = fields::parse_real(utf8);
    }
    if (value && *value == used) return false;

    const QString corrected = field_text(used, decimals);
    const char* line = !value ? (shown.trimmed().isEmpty() ? text::kFieldEmptyLine : text::kFieldDefaultedLine)
                              : text::kFieldClampedLine;
    QString message = text::fill(line, "{field}", name);
    message = text::fill(message, "{text}", shown.trimmed());
    message = text::fill(message, "{value}", corrected);
    field->setText(corrected);
    host.write_log(message);
    return true;
}

}  // namespace splicora::gui
