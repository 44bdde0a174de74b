#pragma once
// CheckList: a list box whose lines carry check boxes, showing one list of the
// launcher's record. Besides the ticks it has at most one current line, the
// one the delete buttons remove.
//
// It paints only the lines in sight and keeps no per-line state of its own,
// so a list of a thousand entries opens as fast as a short one.

#include <QAbstractScrollArea>
#include <QPixmap>

namespace sarnhold {

class EntryListModel;

class CheckList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit CheckList(EntryListModel* model, QWidget* parent = nullptr);

    EntryListModel* model() const { return model_; }
    int count() const;

    // The current line, or -1 for none.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

    // Where a line and its check box are, in the coordinates of viewport().
    QRect rowRect(int row) const;
    QRect tickRect(int row) const;
    int rowHeight() const;

    // Ticks or unticks a line, as a click on its check box does.
    void toggle(int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void measure();
    void updateScrollBar();
    void ensureVisible(int row);
    const QPixmap& tick(bool checked, bool active) const;

    EntryListModel* model_;
    int current_ = -1;
    int rowHeight_ = 0;
    QSize tickSize_;
};

} // namespace sarnhold
