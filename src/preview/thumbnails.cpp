// SPDX-License-Identifier: MIT
// The page miniatures panel: its model (page numbers only), the painting of a row, and the drawing of
// miniatures as their rows come into view.
#include "preview/thumbnails.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>

namespace vantrel {

namespace {
// The context of these texts in the translations: the preview window's.
class TThumbnailTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TPreviewForm)
};
} // namespace

// As many rows as pages; what a row shows comes from the panel.
class TThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(int count) {
        beginResetModel();
        count_ = std::max(0, count);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // A screen reader says which page a row is, not a bare number.
        if (role == Qt::AccessibleTextRole) return TThumbnailTexts::tr("Page %1").arg(index.row() + 1);
        if (role != Qt::DisplayRole) return {};
        return QString::number(index.row() + 1);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    int count_ = 0;
};

// A row: the miniature in a frame (a thicker one in the highlight colour for the page shown), or a
// grey placeholder until it is drawn, and the page number below.
class TThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit TThumbnailDelegate(TThumbnailPanel* panel) : QStyledItemDelegate(panel), panel_(panel) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {TThumbnailPanel::RowWidth, TThumbnailPanel::RowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int page = index.row() + 1;
        const bool current = page == panel_->CurrentPage();
        const QRect box = TThumbnailPanel::MiniatureRect(option.rect, panel_->aspect_);
        const QPalette& palette = option.palette;
        painter->save();
        if (current) {
            painter->fillRect(box.adjusted(-4, -4, 4, 4), palette.color(QPalette::Highlight));
        } else {
            painter->setPen(palette.color(QPalette::Mid));
            painter->drawRect(box.adjusted(-1, -1, 0, 0));
        }
        if (const QImage* miniature = panel_->MiniatureFor(page)) {
            painter->drawImage(box, *miniature);
        } else if (panel_->Failed(page)) {
            painter->fillRect(box, Qt::white);
            painter->setPen(QPen(Qt::red, 2));
            painter->drawLine(box.topLeft(), box.bottomRight());
            painter->drawLine(box.topRight(), box.bottomLeft());
        } else {
            painter->fillRect(box, palette.color(QPalette::Midlight));
        }
        QFont font = option.font;
        font.setBold(current);
        painter->setFont(font);
        painter->setPen(palette.color(current ? QPalette::Highlight : QPalette::Text));
        const QRect number(option.rect.left(), box.bottom() + 6, option.rect.width(),
                           option.rect.bottom() - box.bottom() - 6);
        painter->drawText(number, Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

private:
    TThumbnailPanel* panel_;
};

TThumbnailPanel::TThumbnailPanel(QWidget* parent) : QListView(parent), model_(new TThumbnailModel(this)) {
    setModel(model_);
    setItemDelegate(new TThumbnailDelegate(this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Like the page buttons, the panel never takes the focus: the keys stay with the page box and the
    // window.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(RowWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    verticalScrollBar()->setSingleStep(RowHeight / 4);

    drawTimer_.setSingleShot(true);
    drawTimer_.setInterval(0);
    connect(&drawTimer_, &QTimer::timeout, this, [this] { DrawNextInView(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnPageClicked) OnPageClicked(index.row() + 1);
    });
}

TThumbnailPanel::~TThumbnailPanel() = default;

void TThumbnailPanel::SetPages(int count, double aspect) {
    drawTimer_.stop();
    cache_.clear();
    failed_.clear();
    current_ = 0;
    refused_ = false;
    aspect_ = aspect > 0 && std::isfinite(aspect) ? aspect : 1.0;
    model_->Reset(count);
}

int TThumbnailPanel::PageCount() const {
    return model_->rowCount();
}

void TThumbnailPanel::SetCurrentPage(int page) {
    if (page == current_) return;
    current_ = page;
    viewport()->update();
    if (page >= 1 && page <= PageCount()) scrollTo(model_->index(page - 1), QAbstractItemView::EnsureVisible);
}

void TThumbnailPanel::Resume() {
    refused_ = false;
    if (isVisible()) drawTimer_.start();
}

QRect TThumbnailPanel::PageRect(int page) const {
    if (page < 1 || page > PageCount()) return {};
    return visualRect(model_->index(page - 1));
}

QRect TThumbnailPanel::MiniatureRect(const QRect& row, double aspect) {
    const int side = MiniatureSide;
    const int width = aspect >= 1 ? side : std::max(1, int(std::lround(side * aspect)));
    const int height = aspect >= 1 ? std::max(1, int(std::lround(side / aspect))) : side;
    return {row.left() + (row.width() - width) / 2, row.top() + 6 + (side - height) / 2, width, height};
}

const QImage* TThumbnailPanel::MiniatureFor(int page) {
    if (const QImage* kept = cache_.object(page)) return kept;
    if (!failed_.contains(page) && !refused_ && !drawTimer_.isActive()) drawTimer_.start();
    return nullptr;
}

void TThumbnailPanel::DrawNextInView() {
    const int count = PageCount();
    if (!isVisible() || !renderer_ || refused_ || count == 0) return;
    const QModelIndex top = indexAt(QPoint(RowWidth / 2, 0));
    const QModelIndex bottom = indexAt(QPoint(RowWidth / 2, viewport()->height() - 1));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : count - 1;
    for (int row = first; row <= last; ++row) {
        const int page = row + 1;
        if (cache_.contains(page) || failed_.contains(page)) continue;
        QImage miniature;
        try {
            miniature = renderer_(page);
        } catch (...) {
            failed_.insert(page);
            viewport()->update(visualRect(model_->index(row)));
            drawTimer_.start();
            return;
        }
        if (miniature.isNull()) {
            refused_ = true;
            return;
        }
        cache_.insert(page, new QImage(std::move(miniature)));
        ++drawn_;
        viewport()->update(visualRect(model_->index(row)));
        // One miniature a turn: the rest of the rows in view follow once pending events have run.
        drawTimer_.start();
        return;
    }
}

} // namespace vantrel
