// The automated production station's window, as opened by the plug-in: the operator's view of
// the line, the day's boxes and the station's status.
#pragma once

#include <QMainWindow>

class QLineEdit;

class TF_ProducaoAutomatizada : public QMainWindow {
    Q_OBJECT

public:
    // CONEXAO: the database connection the window's queries run on.
    explicit TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent = nullptr);

    const QString& Conexao() const { return FConexao; }
    QString Status() const;
    void DefinirStatus(const QString& texto);

signals:
    void Fechada();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QString FConexao;
    QLineEdit* edtprogresso;
};
