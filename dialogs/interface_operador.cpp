/*
 * Brings messages to the operator, in windows or, without a screen, as lines on the standard
 * output and error streams. The default object asks OperadorSemTela on each call, so a change
 * through DefinirOperadorSemTela affects the next message. Callers reach the current object
 * through InterfaceOperador, and DefinirInterfaceOperador swaps it.
 */
#include "interface_operador.h"

#include "f_mensagem_padrao.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMutex>
#include <QTextStream>
#include <optional>

namespace {

const QString CaptionAdvertencia = ".:: Advertência ::.";

QMutex travaSemTela;
// Empty means no choice has been set, and the Qt platform name settles the question; guarded by
// travaSemTela.
std::optional<bool> semTelaDefinido;

void EscreverSaida(const QString& texto)
{
    QTextStream saida(stdout);
    saida << texto << Qt::endl;
}

void EscreverErro(const QString& texto)
{
    QTextStream saida(stderr);
    saida << "estacao: " << texto << Qt::endl;
}

class TOperadorPadrao : public TInterfaceOperador {
public:
    void Advertir(const QString& texto) override
    {
        if (OperadorSemTela()) {
            EscreverErro(CaptionAdvertencia + " " + texto);
            return;
        }
        QMessageBox aviso(QMessageBox::Warning, CaptionAdvertencia, texto, QMessageBox::Ok);
        // Above the message window, which stays on top too.
        aviso.setWindowFlag(Qt::WindowStaysOnTopHint);
        aviso.exec();
    }

    // With a screen the text is dropped.
    void Registrar(const QString& texto) override
    {
        if (OperadorSemTela())
            EscreverSaida(texto);
    }

    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom) override
    {
        // The qualified name calls the base version, which writes a line; an unqualified call
        // would recurse into this override.
        if (OperadorSemTela())
            TInterfaceOperador::MostrarMensagem(mensagem, tamanhoFonte, disparaSom);
        else
            ExibirMensagemPadrao(mensagem, tamanhoFonte, disparaSom);
    }
};

} // namespace

bool OperadorSemTela()
{
    {
        const QMutexLocker trava(&travaSemTela);
        if (semTelaDefinido)
            return *semTelaDefinido;
    }
    return QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
}

void DefinirOperadorSemTela(bool semTela)
{
    const QMutexLocker trava(&travaSemTela);
    semTelaDefinido = semTela;
}

void TInterfaceOperador::RegistrarErro(const QString& texto)
{
    if (OperadorSemTela())
        EscreverErro(texto);
}

void TInterfaceOperador::MostrarMensagem(const QString& mensagem, int, bool)
{
    EscreverSaida("Mensagem: " + mensagem.trimmed());
}

namespace {

std::unique_ptr<TInterfaceOperador>& Atual()
{
    static std::unique_ptr<TInterfaceOperador> atual = std::make_unique<TOperadorPadrao>();
    return atual;
}

} // namespace

// The reference is good until the next DefinirInterfaceOperador, which destroys the object behind
// it.
TInterfaceOperador& InterfaceOperador()
{
    return *Atual();
}

void DefinirInterfaceOperador(std::unique_ptr<TInterfaceOperador> interface)
{
    // A null pointer brings back the default object, so InterfaceOperador has something to
    // dereference.
    Atual() = interface ? std::move(interface) : std::make_unique<TOperadorPadrao>();
}
