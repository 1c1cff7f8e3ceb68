// The records viewer: lists the stored castings and hands a clicked one back to the main window.
#pragma once

#include <QSqlDatabase>
#include <QWidget>

class QModelIndex;
class QSqlTableModel;
QT_BEGIN_NAMESPACE
namespace Ui { class View; }
QT_END_NAMESPACE

class View : public QWidget
{
    Q_OBJECT

public:
    // Application-modal; deletes itself when closed. Reads the rows once, here.
    explicit View(QWidget *parent = nullptr);
    ~View() override;

signals:
    // The clicked row's 本卦上, 本卦下 and 动爻; a value that is not a whole number arrives as 0.
    void selectRow(int shang, int xia, int dong);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void handBack(const QModelIndex &index);
    int wholeNumber(int row, const QString &column) const;

    Ui::View *ui;
    // Held open for the viewer's lifetime; the model reads through it.
    QSqlDatabase db;
    QSqlTableModel *model = nullptr; // owned by the table view; null when the database did not open
};
