// Cuts the byte stream of one conveyor connection into its messages by the message's own layout,
// whatever the TCP reads were: several messages in one read, one message over several reads or
// sent slowly, messages wrapped in STX/ETX or followed by CR/LF. Bytes that cannot form a message
// become one message marked incompleta, and the stream starts again at the next message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One message cut from the stream; incompleta when its bytes could not form a message.
struct TMensagemRecebida {
    QString texto;
    bool incompleta = false;
};

class TSeparadorMensagens {
public:
    // Torfresma: a box string, ended by the "g" that follows the weight after the separator at
    // position 25. Aplipack: a message of 25 characters, or a shorter one ended by a line end or
    // by the sender going quiet.
    enum class TFormato { Torfresma, Aplipack };

    // How long a partial message waits for the rest, counted from the last byte received.
    static constexpr int EsperaResto = 2000;
    // The longest Torfresma message: a longer one cannot be a box.
    static constexpr int TamanhoMaximo = 64;
    static constexpr int TamanhoAplipack = 25;

    explicit TSeparadorMensagens(TFormato formato) : FFormato(formato) {}

    // The messages DADOS completes, in order.
    QList<TMensagemRecebida> Acrescentar(const QByteArray& dados);
    // The sender went quiet for EsperaResto: the partial message, when there is one.
    std::optional<TMensagemRecebida> Encerrar();
    // Whether a partial message waits for the rest, or bytes are being dropped: either ends when
    // the sender goes quiet (Encerrar).
    bool Pendente() const { return !FParcial.isEmpty() || FDescartando; }

    // STX, ETX, CR, LF and NUL between messages are not part of any.
    static bool Separador(char c);

private:
    void AcrescentarTorfresma(char c, QList<TMensagemRecebida>& mensagens);
    void AcrescentarAplipack(char c, QList<TMensagemRecebida>& mensagens);
    TMensagemRecebida Retirar(bool incompleta);

    TFormato FFormato;
    QByteArray FParcial;
    // After an overlong message: bytes are dropped until a separator or a quiet sender.
    bool FDescartando = false;
};
