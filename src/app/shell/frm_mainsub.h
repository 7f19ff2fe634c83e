#pragma once
#include <QWidget>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace pm {

// The launcher: the most used commands as big buttons on three pages, a child window of the
// main window. Page 1 comes up whenever it is shown; closing it only minimises it.
class Tfrm_mainsub : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_mainsub(QWidget* parent = nullptr);

    int currentPage() const;   // 1..3
    void showPage(int page);
    // The launcher buttons of one page (1..3), in table order.
    QList<QToolButton*> pageButtons(int page) const;
    // Greys out the buttons whose command cannot run now.
    void refreshCommands();
    // The main window lets it close for good when the program ends.
    void setCloseAllowed(bool on) { closeAllowed_ = on; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QStackedWidget* pages_;
    QButtonGroup* switches_;
    QList<QList<QToolButton*>> buttons_;
    bool closeAllowed_ = false;
};

} // namespace pm
