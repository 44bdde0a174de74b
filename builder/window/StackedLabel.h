// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label whose lines stand a fixed distance apart, so that each line can sit
// beside one of a stack of drop-downs ("Min" / "Mittel" / "Max").

#include <QLabel>

namespace vellmark {

class StackedLabel : public QLabel {
  public:
    StackedLabel(int lineDistance, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int lineDistance_;
};

} // namespace vellmark
