/*
 * Formats the stop line with done and total; for_each_project passes i + 1 and the project count.
 */
#include "core/batches/batch.h"

namespace splicora {

std::string stop_line(std::size_t done, std::size_t total) {
    return "⏹️ Đã dừng theo yêu cầu sau " + std::to_string(done) + "/" + std::to_string(total) +
           " dự án; các dự án còn lại không bị thay đổi.";
}

}  // namespace splicora
