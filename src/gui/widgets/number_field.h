// Number fields of the tabs: what they accept as typed, and the correction
// made before a batch runs.
//
//   limit_field(ent, {0.1, 5, 2})   "abc", "1,5", "0.123", "7", "-1" cannot be
//                                   typed; "0" can, on the way to "0.5"
//   correct_field(ent, "Thời lượng (s)", options.duration_s, 2, host)
//       the field is empty, the batch uses 0.5:  the field becomes "0.5" and
//       "⚠️ Ô "Thời lượng (s)" để trống, dùng 0.5." is logged
//
// The batch's own checks stay in force: text that did not come through the
// keys (set from code, a field left at "0"), gets the batch's refusal line,
// or its correction, as before.
#pragma once

#include <QString>

class QLineEdit;

namespace splicora::gui {

class TabHost;

struct NumberRange {
    double bottom = 0;
    double top = 0;
    int decimals = 0;  // 0: whole numbers
};

// Lets `field` take only decimal numbers (a point as the separator) with at
// most `decimals` digits after it, never above `top` nor below a negative
// `bottom`; a sign only where `bottom` is below zero. Below a positive
// `bottom` a number can be typed, as the beginning of a larger one.
void limit_field(QLineEdit* field, const NumberRange& range);

// Before a batch runs: `used` is the number the batch will use for the
// field (from the options its check built). When the field shows another
// number (or none), the field is set to `used` and one warning line naming
// the field says why: empty, not a number, or beyond a bound. True when the
// field was corrected.
bool correct_field(QLineEdit* field, const QString& name, double used, int decimals, TabHost& host);

// How a number is written back into a field: whole numbers plainly, reals in
// their shortest form with a point ("5.0", "0.25").
QString field_text(double value, int decimals);

}  // namespace splicora::gui
