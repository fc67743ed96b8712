#include "f_producao_automatizada.h"

#include "interface_operador.h"

#include <QLineEdit>
#include <QVBoxLayout>

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent)
    : QMainWindow(parent), FConexao(conexao), edtprogresso(new QLineEdit(this))
{
    setWindowTitle("Produção Automática");
    edtprogresso->setReadOnly(true);
    QFont fonte = edtprogresso->font();
    fonte.setPointSize(28);
    edtprogresso->setFont(fonte);
    auto* centro = new QWidget(this);
    auto* disposicao = new QVBoxLayout(centro);
    disposicao->addWidget(edtprogresso);
    disposicao->addStretch();
    setCentralWidget(centro);
}

QString TF_ProducaoAutomatizada::Status() const
{
    return edtprogresso->text();
}

void TF_ProducaoAutomatizada::DefinirStatus(const QString& texto)
{
    edtprogresso->setText(texto);
    InterfaceOperador().Registrar(texto);
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    DefinirStatus("Aguardando iniciar o processo...");
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* evento)
{
    QMainWindow::closeEvent(evento);
    emit Fechada();
}
