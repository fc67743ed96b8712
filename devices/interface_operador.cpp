/*
 * Routes warnings, status lines and failures either to an installed on-screen operator or to the
 * standard streams. InterfaceOperador returns the current object, by default a TOperadorPadrao,
 * which asks OperadorSemTela again at each call, so a later decision or a screen installed
 * afterwards takes effect at once. RegistrarErro and MostrarMensagem have base versions that write
 * text; the default object falls back on the latter when TelaAtiva gives null.
 */
#include "interface_operador.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTextStream>
#include <QVariant>
#include <optional>

namespace {

const QString CaptionAdvertencia = ".:: Advertência ::.";

QMutex travaSemTela;
// Empty until the host decides; while empty, OperadorSemTela works the answer out afresh each
// time. Guarded by travaSemTela.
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

std::unique_ptr<TInterfaceOperador>& Tela()
{
    // Built on first use, so DefinirOperadorTela works even while static objects of a loading
    // library are being constructed.
    static std::unique_ptr<TInterfaceOperador> tela;
    return tela;
}

// The on-screen operator when there is a display and one is installed; none otherwise.
TInterfaceOperador* TelaAtiva()
{
    return OperadorSemTela() ? nullptr : Tela().get();
}

class TOperadorPadrao : public TInterfaceOperador {
public:
    void Advertir(const QString& texto) override
    {
        if (TInterfaceOperador* tela = TelaAtiva())
            tela->Advertir(texto);
        else
            EscreverErro(CaptionAdvertencia + " " + texto);
    }

    void Registrar(const QString& texto) override
    {
        // With a display the line is dropped here, not handed to the screen.
        if (OperadorSemTela())
            EscreverSaida(texto);
    }

    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom) override
    {
        if (TInterfaceOperador* tela = TelaAtiva())
            tela->MostrarMensagem(mensagem, tamanhoFonte, disparaSom);
        else
            TInterfaceOperador::MostrarMensagem(mensagem, tamanhoFonte, disparaSom);
    }
};

// The platform of a GUI application; empty for an application without a GUI.
QString PlataformaTela()
{
    const QCoreApplication* aplicacao = QCoreApplication::instance();
    if (!aplicacao || !aplicacao->inherits("QGuiApplication"))
        return {};
    return aplicacao->property("platformName").toString();
}

} // namespace

bool OperadorSemTela()
{
    {
        // The inner block frees the lock before Qt is queried.
        const QMutexLocker trava(&travaSemTela);
        if (semTelaDefinido)
            return *semTelaDefinido;
    }
    const QString plataforma = PlataformaTela();
    return plataforma.isEmpty() || plataforma == "offscreen" || plataforma == "minimal";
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

TInterfaceOperador& InterfaceOperador()
{
    return *Atual();
}

void DefinirInterfaceOperador(std::unique_ptr<TInterfaceOperador> interface)
{
    // The object replaced is destroyed here, so references obtained earlier from InterfaceOperador
    // must not be used afterwards.
    Atual() = interface ? std::move(interface) : std::make_unique<TOperadorPadrao>();
}

void DefinirOperadorTela(std::unique_ptr<TInterfaceOperador> tela)
{
    Tela() = std::move(tela);
}
