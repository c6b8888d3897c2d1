// The preview's side panel of page miniatures. One row per page in a list that places its rows by
// arithmetic (all rows one size), so a report of ten thousand pages costs nothing until rows are shown;
// a miniature is drawn only once its row is in view, one per turn of the event loop so that scrolling
// and paging stay live, and a bounded cache keeps the recent ones.
#pragma once

#include <QCache>
#include <QImage>
#include <QListView>
#include <QSet>
#include <QTimer>
#include <functional>

namespace vantrel {

class TThumbnailModel;

class TThumbnailPanel : public QListView {
public:
    // Draws page `page` (from 1) as a miniature at most MiniatureSide logical pixels on its longer
    // side. A null image means "not now" (the panel asks again after Resume); a failure is drawn as a
    // crossed-out miniature and not asked for again.
    using TRenderer = std::function<QImage(int page)>;

    static constexpr int MiniatureSide = 100;
    static constexpr int RowWidth = MiniatureSide + 24;
    static constexpr int RowHeight = MiniatureSide + 30; // the miniature, its frame and its number
    static constexpr int CacheSize = 240;                // miniatures kept, about 10 MB at most

    explicit TThumbnailPanel(QWidget* parent);
    ~TThumbnailPanel() override;

    void SetRenderer(TRenderer renderer) { renderer_ = std::move(renderer); }
    // A new set of pages (every miniature is forgotten); `aspect` is the page's width over its height.
    void SetPages(int count, double aspect);
    int PageCount() const;
    // Marks the page shown in the preview and scrolls its row into view.
    void SetCurrentPage(int page);
    int CurrentPage() const { return current_; }
    // Asks again for the miniatures in view that the renderer refused.
    void Resume();
    // Runs when the user clicks a page's row.
    std::function<void(int page)> OnPageClicked;

    // The miniature of a page once drawn (nullptr before), and how many were drawn so far.
    const QImage* Miniature(int page) const { return cache_.object(page); }
    bool Failed(int page) const { return failed_.contains(page); }
    int MiniaturesDrawn() const { return drawn_; }
    // The row of a page in the panel's viewport (for tests and the scripts' clicks).
    QRect PageRect(int page) const;
    // The box, within a row, that the miniature of this aspect fills.
    static QRect MiniatureRect(const QRect& row, double aspect);

private:
    friend class TThumbnailDelegate;
    // Called while a row is painted: its miniature, or nullptr and a drawing turn is scheduled.
    const QImage* MiniatureFor(int page);
    void DrawNextInView();

    TThumbnailModel* model_;
    TRenderer renderer_;
    QCache<int, QImage> cache_{CacheSize};
    QSet<int> failed_;
    QTimer drawTimer_;
    int current_ = 0;
    int drawn_ = 0;
    double aspect_ = 8.5 / 11.0;
    bool refused_ = false; // the renderer said "not now"; wait for Resume
};

} // namespace vantrel
