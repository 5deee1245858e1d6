/*
 * Shows a list of projects as a two-column table model with a tree view on top. ProjectListModel
 * keeps four vectors indexed by the same row (projects_, checked_, status_, saved_by_);
 * set_listing resizes all of them together, and every other method relies on that. Batch results
 * come in through show_outcomes, show_checks and show_after_save, which rewrite Status entries and
 * emit dataChanged. data() then rebuilds the status text, colour and tool tip from Status through
 * status_look each time a role is asked for. Ticks are stored only in checked_ and change through
 * setData: CheckBoxDelegate handles clicks on the box and ProjectList handles Space, while other
 * clicks and the arrow keys move the current row and emit highlighted. listing_lines turns a
 * survey into log lines.
 */
#include "gui/widgets/project_list.h"

#include "gui/texts.h"
#include "platform/file_system.h"
#include "store/capcut_versions.h"
#include "store/draft_store.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <set>
#include <string_view>
#include <unordered_map>

namespace splicora::gui {
namespace {

// Column numbers shared by the model, the delegate and the view; columnCount reports exactly these
// two.
constexpr int kNameColumn = 0;
constexpr int kStatusColumn = 1;

// Colours by name, handed to QColor as text in data() under Qt::ForegroundRole.
constexpr const char* kBlue = "#3498db";
constexpr const char* kGreen = "#2ecc71";
constexpr const char* kAmber = "#f39c12";
constexpr const char* kGrey = "#95a5a6";
constexpr const char* kRed = "#e74c3c";

// The check box alone ticks or unticks a project: a press on the rest of
// the name only highlights the row (for the preview). Space ticks or
// unticks the highlighted row.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The check box is drawn in the view's base colour with a frame darker
    // than the window colour: lighter colours keep it visible on the dark
    // list.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Base, QColor(0x45, 0x45, 0x45));
        option->palette.setColor(QPalette::Window, QColor(0x90, 0x90, 0x90));
    }

public:
    // Returns true when the event was used here, false to let the view handle it (selection,
    // current row).
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only the name column is checkable, so status-column cells and disabled cells always get
        // the default handling.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // Flips the stored state through the model, so setData's dataChanged repaints the box; the
        // result is setData's return value.
        const auto toggle = [&] {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        };
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Right and middle clicks, and clicks off the box, return false so the view still
                // selects and highlights the row.
                if (mouse->button() != Qt::LeftButton) return false;
                if (!check_box_rect(option, index).contains(mouse->position().toPoint())) return false;
                // The press and a double click stay with the box; the release ticks.
                return event->type() == QEvent::MouseButtonRelease ? toggle() : true;
            }
            // Key events also fall through to the base class; Space is handled earlier, in
            // ProjectList::keyPressEvent.
            default:
                return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

    // Where the style draws the check box of `index`'s cell.
    QRect check_box_rect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        // The copy must go through initStyleOption so it carries the check-indicator feature and
        // check state; otherwise the style would place the indicator for an item without one.
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        // Without a widget in the option (e.g. when called with a bare option) the application
        // style stands in.
        const QStyle* style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    }
};

// A reason as a tool tip shows it: the core's reason with a capital letter.
QString tip_of(const std::string& reason) {
    // Capitalises only the first character; an empty reason stays empty, which later branches read
    // as "no reason of its own".
    QString tip = QString::fromStdString(reason);
    if (!tip.isEmpty()) tip[0] = tip[0].toUpper();
    return tip;
}

}  // namespace

// What the status column shows for a row.
ProjectListModel::StatusLook ProjectListModel::status_look(const Status& status) {
    // No outcome yet: a folder without a document shows the listing's warning, and every other row
    // shows ready with no tool tip.
    if (!status.outcome) {
        if (status.no_document) return {text::kNoDocumentStatus, kAmber, text::ui(text::kNoDocumentTip)};
        return {text::kReadyStatus, kBlue, QString()};
    }
    const ProjectOutcome& outcome = *status.outcome;
    // An overwritten save takes precedence over everything else, including a later check of the
    // same row, because show_checks leaves after_save untouched.
    if (status.after_save == AfterSave::Overwritten)
        return {text::kOverwrittenStatus, kRed, text::ui(text::kOverwrittenTip)};
    // A check's outcome: warnings repeating the reason are skipped, so the tool tip never shows
    // the same line twice. A clean check returns no tip at all.
    if (status.checked) {
        QString tip = tip_of(outcome.reason);
        for (const std::string& w : outcome.warnings)
            if (w != outcome.reason) tip += QLatin1Char('\n') + QString::fromStdString(w);
        if (outcome.kind == OutcomeKind::NoChange) return {text::kCheckCleanStatus, kGreen, QString()};
        return {text::kCheckProblemsStatus, kAmber, tip.trimmed()};
    }
    if (status.after_save == AfterSave::Overwritten)
        return {text::kOverwrittenStatus, kRed, text::ui(text::kOverwrittenTip)};
    // A batch's outcome. Reloaded then replaces the look entirely, but warnings are still appended
    // after it.
    StatusLook look = outcome_look(status);
    if (status.after_save == AfterSave::Reloaded) look = {text::kReloadedStatus, kGreen, text::ui(text::kReloadedTip)};
    for (const std::string& warning : outcome.warnings) look.tip += QLatin1Char('\n') + QString::fromStdString(warning);
    // Trimming removes the leading newline when the base tip was empty: "" plus warning "x" gives
    // "\nx", which becomes "x".
    look.tip = look.tip.trimmed();
    return look;
}

ProjectListModel::StatusLook ProjectListModel::outcome_look(const Status& status) {
    const ProjectOutcome& outcome = *status.outcome;
    const QString reason = tip_of(outcome.reason);
    switch (outcome.kind) {
        case OutcomeKind::Done:
            // A dry run's project: its sum-up is the status (data() shows it).
            if (!outcome.dry_summary.empty())
                return {nullptr, kBlue, text::fill(text::kDryStatusTip, "{summary}", QString::fromStdString(outcome.dry_summary))};
            if (status.undone) return {text::kUndoneStatus, kGreen, reason.isEmpty() ? text::ui(text::kUndoneTip) : reason};
            // With warnings the shared done_tip is used even when the core gave a reason. The
            // warnings themselves are appended by status_look.
            if (!outcome.warnings.empty()) return {text::kDoneWarnedStatus, kAmber, text::ui(status.done_tip)};
            return {text::kDoneStatus, kGreen, reason.isEmpty() ? text::ui(status.done_tip) : reason};
        case OutcomeKind::Stranded:
            // The core's reason names the folder where it stayed.
            return {text::kStrandedStatus, kRed,
                    reason.isEmpty() ? text::fill(text::kStrandedTip, "{folder}",
                                                  QString::fromStdString(outcome.stranded_folder))
                                     : reason};
        case OutcomeKind::NoChange:
            return {text::kNoChangeStatus, kGrey, reason.isEmpty() ? text::ui(text::kNoChangeTip) : reason};
        case OutcomeKind::Skipped:
            return {text::kSkippedStatus, kAmber, reason};
        case OutcomeKind::Failed:
            // Without a reason, a failure's tool tip falls back to the error text, capitalised the
            // same way.
            return {text::kFailedStatus, kRed, reason.isEmpty() ? tip_of(outcome.error) : reason};
    }
    // Reached only for a kind outside the listed enumerators; it reads as ready.
    return {text::kReadyStatus, kBlue, QString()};
}

void ProjectListModel::set_listing(ProjectSurvey listing) {
    // Views point into listing.notes, which stays alive until the function returns, because only
    // projects is moved out of listing.
    std::set<std::string_view> no_document;
    for (const FolderNote& note : listing.notes)
        if (note.issue == FolderIssue::NoDocument) no_document.insert(note.path);
    // The reset brackets every vector rewrite, so views never see projects_ and checked_/status_
    // with different sizes.
    beginResetModel();
    projects_ = std::move(listing.projects);
    checked_.assign(projects_.size(), false);
    status_.assign(projects_.size(), Status{});
    for (std::size_t i = 0; i < projects_.size(); ++i) status_[i].no_document = no_document.contains(projects_[i].path);
    // Versions are read lazily by saved_by; nothing is cached for a new listing.
    saved_by_.assign(projects_.size(), std::nullopt);
    endResetModel();
}

const std::string& ProjectListModel::saved_by(std::size_t row) const {
    // Read when first asked (a tool tip), from the document's bytes, and
    // again after a batch went through the project.
    std::optional<std::string>& version = saved_by_[row];
    // emplace runs before the try, so a throw or a missing document leaves an empty string cached.
    // The file is not read again until saved_by_ for the row is reset.
    if (!version) {
        version.emplace();
        try {
            const DraftStore store(projects_[row].path, Log::discard());
            if (is_regular_file(store.content_path())) {
                // A document without a recognised version also gives the empty string, so the tool
                // tip line is simply left out.
                version = capcut::last_saved_version(read_file(store.content_path())).value_or(std::string());
            }
        } catch (const std::exception&) {
            // unreadable: the tool tip names no version
        }
    }
    return *version;
}

void ProjectListModel::show_checks(const std::vector<ProjectOutcome>& outcomes) {
    // What CapCut did with the last batch's save stays: a check does not
    // take "Chạy lại" away, in the rows it checked or the others.
    std::vector<bool> named(projects_.size(), false);
    // Rows are matched by path. Every row with that path takes the outcome, not just the first
    // one.
    for (const ProjectOutcome& outcome : outcomes) {
        for (std::size_t i = 0; i < projects_.size(); ++i) {
            if (projects_[i].path != outcome.path) continue;
            status_[i].outcome = outcome;
            status_[i].checked = true;
            named[i] = true;
        }
    }
    for (std::size_t i = 0; i < projects_.size(); ++i) {
        // A row the check did not name keeps its status only when it is overwritten; every other
        // such row returns to ready, keeping no_document.
        if (!named[i] && status_[i].after_save != AfterSave::Overwritten) forget_status(i);
    }
    // The whole status column is repainted; the empty guard keeps rowCount() - 1 from going to -1.
    if (!projects_.empty()) emit dataChanged(index(0, kStatusColumn), index(rowCount() - 1, kStatusColumn));
}

void ProjectListModel::forget_status(std::size_t row) {
    // no_document comes from the listing, not from a batch, so it survives the reset of the rest
    // of Status.
    const bool no_document = status_[row].no_document;
    status_[row] = Status{};
    status_[row].no_document = no_document;
}

void ProjectListModel::show_after_save(const std::string& path, AfterSave state) {
    for (std::size_t i = 0; i < projects_.size(); ++i) {
        // Only rows a batch or check went through (with an outcome) take after-save news. A path
        // with no such row is ignored.
        if (projects_[i].path != path || !status_[i].outcome) continue;
        status_[i].after_save = state;
        // Dropping the cached version makes the next tool tip reread which version saved the
        // document after the save.
        saved_by_[i].reset();
        emit dataChanged(index(static_cast<int>(i), kStatusColumn), index(static_cast<int>(i), kStatusColumn));
    }
}

bool ProjectListModel::overwritten(int row) const {
    // Bounds are checked here because the view passes rows from indexAt, and an invalid index
    // gives -1.
    return row >= 0 && static_cast<std::size_t>(row) < status_.size() &&
           status_[static_cast<std::size_t>(row)].after_save == AfterSave::Overwritten;
}

std::vector<ProjectEntry> ProjectListModel::overwritten_projects() const {
    std::vector<ProjectEntry> out;
    for (std::size_t i = 0; i < projects_.size(); ++i)
        if (status_[i].after_save == AfterSave::Overwritten) out.push_back(projects_[i]);
    return out;
}

void ProjectListModel::set_checked(int row, bool checked) {
    // Goes through setData, so an unchanged state emits nothing and a change repaints just that
    // cell.
    setData(index(row, kNameColumn), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ProjectListModel::set_all_checked(bool checked) {
    // With no rows, index(0, ...) would be invalid; the guard skips the assignment and the signal.
    if (projects_.empty()) return;
    checked_.assign(projects_.size(), checked);
    emit dataChanged(index(0, kNameColumn), index(rowCount() - 1, kNameColumn), {Qt::CheckStateRole});
}

void ProjectListModel::show_outcomes(const std::vector<ProjectOutcome>& outcomes, const char* done_tip, bool undone) {
    if (projects_.empty()) return;
    // Views point into projects_ paths, which stay unchanged for the whole call. emplace keeps the
    // first row for a repeated path, so later duplicates stay blank.
    std::unordered_map<std::string_view, std::size_t> rows;
    for (std::size_t i = 0; i < projects_.size(); ++i) {
        rows.emplace(projects_[i].path, i);
        // A row the batch did not reach (not ticked, or after a stop) tells
        // nothing of an earlier batch.
        forget_status(i);
    }
    // Outcomes whose path is not listed, for example after a refresh, are dropped.
    for (const ProjectOutcome& outcome : outcomes) {
        const auto row = rows.find(outcome.path);
        if (row == rows.end()) continue;
        status_[row->second].outcome = outcome;
        // Each new outcome starts as Watching and as a batch's result, clearing any earlier
        // Reloaded, Overwritten or check state.
        status_[row->second].after_save = AfterSave::Watching;
        status_[row->second].checked = false;
        saved_by_[row->second].reset();
        // The pointer is kept as given and read later by outcome_look, so done_tip must stay valid
        // while the row shows this outcome.
        status_[row->second].done_tip = done_tip;
        status_[row->second].undone = undone;
    }
    emit dataChanged(index(0, kStatusColumn), index(rowCount() - 1, kStatusColumn));
}

std::vector<ProjectEntry> ProjectListModel::checked_projects() const {
    std::vector<ProjectEntry> result;
    for (std::size_t i = 0; i < projects_.size(); ++i)
        if (checked_[i]) result.push_back(projects_[i]);
    return result;
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(projects_.size());
}

int ProjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    // Guards against indexes from a model state that no longer has this row.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ProjectEntry& project = projects_[row];
    if (index.column() == kNameColumn) {
        if (role == Qt::DisplayRole) return QString::fromStdString(project.name);
        if (role == Qt::ToolTipRole) {
            QString tip = text::fill(text::fill(text::kProjectTip, "{name}", QString::fromStdString(project.name)),
                                     "{path}", QString::fromStdString(project.path));
            // saved_by may read the document from disk the first time a name tool tip is asked
            // for.
            if (const std::string version = saved_by(row); !version.empty())
                tip += QLatin1Char('\n') + text::fill(text::kProjectSavedByTip, "{version}", QString::fromStdString(version));
            return tip;
        }
        if (role == Qt::CheckStateRole) return checked_[row] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const StatusLook look = status_look(status_[row]);
    if (role == Qt::DisplayRole) {
        // A dry run shows only the text before the first ", " of its summary: "3 clips, 2 gaps"
        // shows as "👁 3 clips". A summary without a comma is shown whole.
        if (!look.text) {
            // The first thing the sum-up names; the tool tip has all of it.
            const QString summary = QString::fromStdString(status_[row].outcome->dry_summary);
            const qsizetype comma = summary.indexOf(QLatin1String(", "));
            return QStringLiteral("👁 ") + (comma < 0 ? summary : summary.left(comma));
        }
        return text::ui(look.text);
    }
    if (role == Qt::ForegroundRole) return QColor(QLatin1String(look.color));
    if (role == Qt::ToolTipRole) return look.tip;
    return {};
}

bool ProjectListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check state of the name column can be set; every other edit is refused.
    if (!index.isValid() || index.column() != kNameColumn || role != Qt::CheckStateRole) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const bool checked = value.toInt() == Qt::Checked;
    // An unchanged state reports success without emitting, so repeated ticks cause no repaint.
    if (checked_[row] == checked) return true;
    checked_[row] = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ProjectListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Selectable: the highlighted row is shown selected.
    if (index.column() == kNameColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Any section other than the name column gets the status header.
    return text::ui(section == kNameColumn ? text::kNameColumn : text::kStatusColumn);
}

QStringList listing_lines(const ProjectSurvey& survey, const QString& base) {
    switch (survey.state) {
        // No folder chosen: nothing to log.
        case ProjectsFolderState::NoPath:
            return {};
        case ProjectsFolderState::Missing:
            return {text::fill(text::kFolderMissingLine, "{path}", base)};
        case ProjectsFolderState::NotAFolder:
            return {text::fill(text::kFolderNotAFolderLine, "{path}", base)};
        case ProjectsFolderState::Unlistable:
            return {text::fill(text::fill(text::kFolderUnlistableLine, "{path}", base), "{error}",
                               QString::fromStdString(survey.error))};
        case ProjectsFolderState::Listed:
            break;
    }
    // Keyed by path so a folder without a document can be logged under its project's name. It
    // falls back to the folder's name when the survey did not list it.
    std::unordered_map<std::string_view, const ProjectEntry*> listed;
    for (const ProjectEntry& project : survey.projects) listed.emplace(project.path, &project);
    QStringList lines;
    for (const FolderNote& note : survey.notes) {
        const QString folder = QString::fromStdString(file_name(note.path));
        switch (note.issue) {
            case FolderIssue::NoMetaInfo:
                lines << text::fill(text::kNoMetaInfoLine, "{folder}", folder);
                break;
            case FolderIssue::MetaUnreadable:
                lines << text::fill(text::fill(text::kMetaUnreadableLine, "{folder}", folder), "{error}",
                                    QString::fromStdString(note.detail));
                break;
            case FolderIssue::NoDocument: {
                const auto project = listed.find(note.path);
                const QString name = project == listed.end() ? folder : QString::fromStdString(project->second->name);
                lines << text::fill(text::fill(text::kNoDocumentLine, "{name}", name), "{folder}", folder);
                break;
            }
        }
    }
    return lines;
}

// The model is a child of the view, which owns it; model() hands out the same pointer.
ProjectList::ProjectList(QWidget* parent) : QTreeView(parent), model_(new ProjectListModel(this)) {
    setModel(model_);
    // check_box_rect below casts itemDelegate() back to CheckBoxDelegate, so this delegate must
    // stay the view's only item delegate.
    setItemDelegate(new CheckBoxDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // One highlighted row at a time, which currentChanged reports as the previewed project.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::StrongFocus);
    setAllColumnsShowFocus(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kStatusColumn, QHeaderView::ResizeToContents);
    header()->setSectionsMovable(false);
}

void ProjectList::mousePressEvent(QMouseEvent* event) {
    // The delegate takes a press on the check box for the tick; the row is
    // highlighted all the same.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mousePressEvent(event);
    // When the delegate kept the press on a check box, the view may not move the current row.
    // Setting it here highlights the row anyway, in the name column, and triggers currentChanged.
    if (index.isValid() && event->button() == Qt::LeftButton && index.row() != currentIndex().row())
        setCurrentIndex(model_->index(index.row(), 0));
}

void ProjectList::keyPressEvent(QKeyEvent* event) {
    // Space ticks or unticks the highlighted project, whichever cell has the focus.
    const QModelIndex current = currentIndex();
    // Key_Select is treated like Space. Any modifier held passes the key on to the tree view.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && event->modifiers() == Qt::NoModifier &&
        current.isValid()) {
        model_->set_checked(current.row(), !model_->is_checked(current.row()));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QRect ProjectList::check_box_rect(int row) const {
    const QModelIndex index = model_->index(row, 0);
    if (!index.isValid()) return {};
    QStyleOptionViewItem option;
    // The view's own option settings plus the row's visual rect reproduce what the delegate sees
    // when it paints that cell.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return static_cast<const CheckBoxDelegate*>(itemDelegate())->check_box_rect(option, index);
}

void ProjectList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // A right click on any row that is not overwritten, or on empty space, gets the default
    // context handling.
    if (!index.isValid() || !model_->overwritten(index.row())) return QTreeView::contextMenuEvent(event);
    QMenu menu(this);
    QAction* again = menu.addAction(text::ui(text::kRunAgainAction));
    // The action asks for every overwritten project, not only the row that was clicked.
    connect(again, &QAction::triggered, this, [this] { emit run_again_requested(model_->overwritten_projects()); });
    menu.exec(event->globalPos());
}

void ProjectList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // Moving between columns of the same row emits nothing; the bounds check guards against a
    // current index left over from before a reset.
    if (current.isValid() && current.row() != previous.row() && current.row() < model_->rowCount())
        emit highlighted(model_->projects()[static_cast<std::size_t>(current.row())]);
}

}  // namespace splicora::gui
