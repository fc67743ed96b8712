#include "interface_operador.h"

#include "f_mensagem_padrao.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

namespace {

const QString CaptionAdvertencia = ".:: Advertência ::.";

bool SemTela()
{
    return QGuiApplication::platformName() == "offscreen"
           || QGuiApplication::platformName() == "minimal";
}

void EscreverSaida(const QString& texto)
{
    QTextStream saida(stdout);
    saida << texto << Qt::endl;
}

class TOperadorPadrao : public TInterfaceOperador {
public:
    void Advertir(const QString& texto) override
    {
        if (SemTela()) {
            EscreverSaida(CaptionAdvertencia + " " + texto);
            return;
        }
        QMessageBox::warning(nullptr, CaptionAdvertencia, texto, QMessageBox::Ok);
    }

    void Registrar(const QString& texto) override
    {
        if (SemTela())
            EscreverSaida(texto);
    }

    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom) override
    {
        if (SemTela())
            TInterfaceOperador::MostrarMensagem(mensagem, tamanhoFonte, disparaSom);
        else
            MostrarMensagemPadrao(mensagem, tamanhoFonte, disparaSom);
    }
};

} // namespace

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
    Atual() = interface ? std::move(interface) : std::make_unique<TOperadorPadrao>();
}
