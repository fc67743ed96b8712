/*
 * Builds each message byte by byte in FParcial, which lasts between calls, so a message may span
 * several reads. Acrescentar discards bytes while FDescartando is set and skips separators between
 * messages, then hands the byte to the rule of the chosen format, which calls Retirar at a
 * message's end. Encerrar releases whatever is left.
 */
#include "separador_mensagens.h"

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
// The separator of a box string is its 25th character; the weight follows it.
constexpr int PosicaoSeparador = 25;

// A separator that ends a partial message (NUL may stand inside a box).
bool FimDeLinha(char c)
{
    return c == STX || c == ETX || c == '\r' || c == '\n';
}

} // namespace

bool TSeparadorMensagens::Separador(char c)
{
    return FimDeLinha(c) || c == '\0';
}

QList<TMensagemRecebida> TSeparadorMensagens::Acrescentar(const QByteArray& dados)
{
    QList<TMensagemRecebida> mensagens;
    for (const char c : dados) {
        if (FDescartando) {
            FDescartando = !Separador(c);
            continue;
        }
        // After a CR ends a message, the LF that follows finds FParcial empty and is skipped, so
        // no empty message results.
        if (FParcial.isEmpty() && Separador(c))
            continue;
        if (FFormato == TFormato::Torfresma)
            AcrescentarTorfresma(c, mensagens);
        else
            AcrescentarAplipack(c, mensagens);
    }
    return mensagens;
}

void TSeparadorMensagens::AcrescentarTorfresma(char c, QList<TMensagemRecebida>& mensagens)
{
    if (FimDeLinha(c)) {
        mensagens.append(Retirar(true));
        return;
    }
    FParcial.append(c);
    // A "g" among the first 25 characters is box data and ends nothing.
    if (c == 'g' && FParcial.size() > PosicaoSeparador) {
        mensagens.append(Retirar(false));
    } else if (FParcial.size() >= TamanhoMaximo) {
        mensagens.append(Retirar(true));
        FDescartando = true;
    }
}

void TSeparadorMensagens::AcrescentarAplipack(char c, QList<TMensagemRecebida>& mensagens)
{
    if (FimDeLinha(c)) {
        mensagens.append(Retirar(false));
        return;
    }
    FParcial.append(c);
    if (FParcial.size() >= TamanhoAplipack)
        mensagens.append(Retirar(false));
}

std::optional<TMensagemRecebida> TSeparadorMensagens::Encerrar()
{
    // Silence also ends the dropping, so the next byte can start a new message.
    FDescartando = false;
    if (FParcial.isEmpty())
        return std::nullopt;
    return Retirar(FFormato == TFormato::Torfresma);
}

TMensagemRecebida TSeparadorMensagens::Retirar(bool incompleta)
{
    TMensagemRecebida mensagem{QString::fromLatin1(FParcial), incompleta};
    FParcial.clear();
    return mensagem;
}
