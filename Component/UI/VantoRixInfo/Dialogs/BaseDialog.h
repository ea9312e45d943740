#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QDialog>
#include <QPointer>

#include <memory>

class QHBoxLayout;
class QMargins;
class QPushButton;

namespace vantorix {

class BaseDialogPrivate;
class TitleBar;

/// Frameless dialog shell: a title bar on top, a central area for one widget and a
/// row of bottom buttons, filled by the host or by a subclass.
///
/// A fresh dialog is frameless (on top of the flags given), at least 248 x 128
/// pixels, untitled, with an empty central area and an empty bottom row. A child
/// the host deletes is reported through the debug check, never used.
class VANTORIXINFO_EXPORT BaseDialog : public QDialog
{
    Q_OBJECT
public:
    /// Builds the frame; @p f is kept and Qt::FramelessWindowHint is added to it.
    explicit BaseDialog(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~BaseDialog() override;

    /// Puts @p widget alone in the central area. The widget shown there before is
    /// detached (no parent, hidden, not deleted) and belongs to the caller from then
    /// on. A null @p widget just empties the area. The dialog itself or one of its
    /// ancestors is refused through the debug check, and nothing changes.
    virtual void SetCentralWidget(QWidget* widget);
    /// Appends @p button at the right end of the bottom row.
    virtual void AddBottomButton(QPushButton* button);
    /// Appends a stretch with factor @p stretch at the right end of the bottom row.
    virtual void AddBottomStretch(int stretch);
    /// Inserts @p button at the left end of the bottom row, before everything there.
    virtual void PushFrontBottomButton(QPushButton* button);

    /// Margins around the central widget (none by default).
    void SetCentralWidgetMargin(const QMargins& margins);
    /// Shows or hides the title bar's minimise box.
    void SetMinBoxVisible(bool visible);
    /// Shows or hides the title bar's maximise box.
    void SetMaxBoxVisible(bool visible);
    /// Shows or hides the title bar's close box.
    void SetCloseBoxVisible(bool visible);

protected:
    /// Hook for subclasses that install the dialog as a filter: filters nothing out.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Paints nothing itself; the look comes from the style sheet and the children.
    void paintEvent(QPaintEvent* event) override;
    /// A modal run hides the minimise and maximise boxes unless the host set their
    /// visibility; without a default button the last button of the bottom row
    /// becomes the default, so Return says yes. Subclasses that override it call
    /// this version.
    void showEvent(QShowEvent* event) override;
    /// Keeps the body's text readable after a live style sheet change.
    void changeEvent(QEvent* event) override;

private:
    void Init();
    /// True when @p widget is this dialog or one of its ancestors.
    bool ContainsDialog(const QWidget* widget) const;

    const std::unique_ptr<BaseDialogPrivate> d;
};

} // namespace vantorix
