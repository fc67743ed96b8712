// The on-screen operator: warnings in a modal message box, the label jobs' messages in the
// standard message window. Installed as the library loads, for the default operator interface to
// use whenever the process has a display.
#include "f_mensagem_padrao.h"
#include "interface_operador.h"

#include <QMessageBox>

namespace {

const QString CaptionAdvertencia = ".:: Advertência ::.";

class TOperadorTela : public TInterfaceOperador {
public:
    void Advertir(const QString& texto) override
    {
        QMessageBox aviso(QMessageBox::Warning, CaptionAdvertencia, texto, QMessageBox::Ok);
        // Above the message window, which stays on top too.
        aviso.setWindowFlag(Qt::WindowStaysOnTopHint);
        aviso.exec();
    }

    void Registrar(const QString&) override {}

    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom) override
    {
        ExibirMensagemPadrao(mensagem, tamanhoFonte, disparaSom);
    }
};

[[gnu::constructor]] void InstalarOperadorTela()
{
    DefinirOperadorTela(std::make_unique<TOperadorTela>());
}

} // namespace
