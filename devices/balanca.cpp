// The scale message decoder: frame cutting for network scales (fixed length or between start and
// end characters), positional, sequence and square-bracket weight decoding, and stability by
// character or by repetition.
#include "balanca.h"

#include "texto_numero.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Frame length of a network scale whose frames have no configured length.
constexpr qsizetype TAMANHO_QUADRO_PADRAO = 25;
// The received text is cut to its last characters beyond this length.
constexpr qsizetype TAMANHO_MAXIMO_RECEBIDO = 200;
constexpr qint16 PROTOCOLO_COLCHETES = 2;
constexpr qint16 ENVIO_COM_SEQUENCIA = 1;
constexpr qint16 ESTABILIZACAO_POR_CARACTER = 1;
constexpr qint16 ESTABILIZACAO_POR_REPETICAO = 0;

bool Digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The QUANTIDADE characters of TEXTO from the 1-based POSICAO on: a position below 1 counts as 1,
// the part ends at the end of TEXTO, a negative QUANTIDADE gives an empty text.
QString Trecho(const QString& texto, qsizetype posicao, qsizetype quantidade)
{
    const qsizetype inicio = std::max<qsizetype>(posicao, 1) - 1;
    if (quantidade < 0 || inicio >= texto.size())
        return {};
    return texto.mid(inicio, quantidade);
}

// TEXTO without carriage returns and line feeds.
QString RemoverQuebrasLinha(QString texto)
{
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

void RemoverPrimeiro(QString& texto, QChar caracter)
{
    const qsizetype posicao = texto.indexOf(caracter);
    if (posicao >= 0)
        texto.remove(posicao, 1);
}

void ApagarInicio(QString& texto, qsizetype quantidade)
{
    if (quantidade > 0)
        texto.remove(0, quantidade);
}

// 0-based position of the first character of TEXTO from DESDE on whose code is CODIGO; -1 when none.
qsizetype PosicaoCaracter(const QString& texto, qint32 codigo, qsizetype desde)
{
    for (qsizetype i = desde; i < texto.size(); ++i)
        if (texto[i].unicode() == codigo)
            return i;
    return -1;
}

// Keeps the last characters of the received text beyond its bound.
void LimitarRecebido(QString& recebido)
{
    if (recebido.size() > TAMANHO_MAXIMO_RECEBIDO)
        recebido = recebido.right(TAMANHO_MAXIMO_RECEBIDO);
}

// A numeric field of a frame: its first comma and first full stop are dropped, and what is left
// must be digits and blanks with at most one more full stop, readable as a number.
bool LerCampoNumerico(QString campo, double& valor)
{
    RemoverPrimeiro(campo, QLatin1Char(','));
    RemoverPrimeiro(campo, QLatin1Char('.'));
    QString conferencia = campo;
    RemoverPrimeiro(conferencia, QLatin1Char('.'));
    conferencia.remove(QLatin1Char(' '));
    return SomenteNumeros(campo) == conferencia && LerNumeroRegional(campo, valor);
}

} // namespace

void TBalanca::processarString(const QString& stringBalanca)
{
    FStringProcessada = false;
    if (FTamanhoBuffer > 0 && stringBalanca.size() != FTamanhoBuffer) {
        manterLeituraAnterior();
        return;
    }
    if (FFormaEnvioPeso == ENVIO_COM_SEQUENCIA) {
        const std::optional<double> sequencia = extrairSequencia(stringBalanca);
        if (!sequencia) {
            manterLeituraAnterior();
            return;
        }
        if (*sequencia != vSeqPesagemAnterior) {
            iniciarSequencia(*sequencia);
            return;
        }
    }
    if (FProtocoloCapturaPeso == PROTOCOLO_COLCHETES)
        decodificarPesoColchetes(stringBalanca);
    else
        decodificarPesoPosicional(stringBalanca);
}

QString TBalanca::geraStringLeitura(const QString& str)
{
    try {
        FStringSerial += str;
        if (FCaracterFimString != 0)
            return cortarQuadroDelimitado();
        return cortarQuadroTamanhoFixo(FTamanhoBuffer != 0 ? FTamanhoBuffer : TAMANHO_QUADRO_PADRAO);
    } catch (const std::exception&) {
        FStringSerial.clear();
        return {};
    }
}

void TBalanca::ReiniciarLeitura()
{
    FPesoAnterior = 0;
    FPesoAnteriorChecagem = 0;
    FPeso = 0;
    FPesoEstavel = false;
    FPesoEstavelAnterior = false;
    FStringProcessada = false;
    QuantidadeVezesPesoVerificado = 0;
    QuantidadeChecagemPeso = 0;
    vSeqPesagemAnterior = 0;
    FStringSerial.clear();
}

// The n characters that follow the first start character; what precedes a start character whose
// frame is not complete yet is dropped.
QString TBalanca::cortarQuadroTamanhoFixo(qsizetype tamanho)
{
    if (FStringSerial.size() < tamanho)
        return {};
    QString quadro;
    const qsizetype inicio = PosicaoCaracter(FStringSerial, FCaracterInicioString, 0) + 1;
    if (inicio > 0) {
        const QString trecho = Trecho(FStringSerial, inicio + 1, tamanho);
        if (trecho.size() < tamanho) {
            ApagarInicio(FStringSerial, inicio - 1);
        } else {
            quadro = trecho;
            ApagarInicio(FStringSerial, tamanho + inicio);
        }
    }
    LimitarRecebido(FStringSerial);
    return quadro;
}

// The first non-empty frame between a start character (when one is set) and the end character
// after it, whatever its length; the length check of processarString refuses a wrong one. Text
// before the start character is dropped.
QString TBalanca::cortarQuadroDelimitado()
{
    for (;;) {
        qsizetype inicio = 0;
        if (FCaracterInicioString != 0) {
            inicio = PosicaoCaracter(FStringSerial, FCaracterInicioString, 0);
            if (inicio < 0) {
                FStringSerial.clear();
                return {};
            }
            ApagarInicio(FStringSerial, inicio);
            inicio = 1;
        }
        const qsizetype fim = PosicaoCaracter(FStringSerial, FCaracterFimString, inicio);
        if (fim < 0) {
            LimitarRecebido(FStringSerial);
            return {};
        }
        const QString quadro = FStringSerial.mid(inicio, fim - inicio);
        FStringSerial.remove(0, fim + 1);
        if (!quadro.isEmpty())
            return quadro;
    }
}

QString TBalanca::lerCaracterEstabilizacao(const QString& quadro) const
{
    return Trecho(RemoverQuebrasLinha(quadro), FPosicaoCaracterEstabilizacao, 1);
}

double TBalanca::fatorDecimais() const
{
    return std::pow(10.0, FCasasDecimaisPeso);
}

// The weight field; none when it is not a number.
std::optional<double> TBalanca::extrairPeso(const QString& quadro) const
{
    double peso = 0;
    if (!LerCampoNumerico(Trecho(RemoverQuebrasLinha(quadro), FPosicaoInicioPeso, FTamanhoPeso), peso))
        return std::nullopt;
    return peso / fatorDecimais();
}

// Finds the sequence number, which ends at the first space from its position on; the weight field
// starts right after that space. None when the sequence number is not a number.
std::optional<double> TBalanca::extrairSequencia(const QString& quadro)
{
    const QString limpo = RemoverQuebrasLinha(quadro);
    const QString resto = Trecho(limpo, FPosicaoInicioIndicadorPesagem, limpo.size());
    FTamanhoIndicadorPesagem = static_cast<qint16>(resto.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso = static_cast<qint16>(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    double sequencia = 0;
    if (!LerCampoNumerico(Trecho(limpo, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem), sequencia))
        return std::nullopt;
    return sequencia;
}

// The weight between square brackets, led by a sign or a digit when stable and by a U (or
// anything else) when not; none when there is nothing between the brackets or it is not a number.
std::optional<double> TBalanca::extrairPesoColchetes(const QString& quadro)
{
    QString texto = RemoverQuebrasLinha(quadro);
    RemoverPrimeiro(texto, QLatin1Char('['));
    RemoverPrimeiro(texto, QLatin1Char(']'));
    texto.replace(QLatin1Char('.'), QLocale().decimalPoint());
    if (texto.isEmpty())
        return std::nullopt;
    const QChar primeiro = texto.front();
    FPesoEstavel = primeiro == QLatin1Char('-') || Digito(primeiro);
    if (primeiro == QLatin1Char('U'))
        texto.remove(0, 1);
    double peso = 0;
    if (!LerNumeroRegional(texto, peso))
        return std::nullopt;
    if (peso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    if (FUtilizaEstabilizacaoBalanca == ESTABILIZACAO_POR_REPETICAO
        && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == ESTABILIZACAO_POR_REPETICAO)
        FPesoEstavel = false;
    FPesoAnterior = FPeso;
    return peso;
}

// A frame of the bracket protocol is taken only with one pair of brackets at most, one full stop
// at most and one U at most, the U leading.
bool TBalanca::triarQuadroColchetes(const QString& quadro) const
{
    QString texto = quadro;
    RemoverPrimeiro(texto, QLatin1Char('['));
    RemoverPrimeiro(texto, QLatin1Char(']'));
    if (texto.contains(QLatin1Char('[')) || texto.contains(QLatin1Char(']')))
        return false;
    RemoverPrimeiro(texto, QLatin1Char('.'));
    if (texto.contains(QLatin1Char('.')))
        return false;
    if (texto.indexOf(QLatin1Char('U')) >= 1)
        return false;
    RemoverPrimeiro(texto, QLatin1Char('U'));
    return !texto.contains(QLatin1Char('U'));
}

// The first frame of a new weighing sequence: weight 0, stable.
void TBalanca::iniciarSequencia(double sequencia)
{
    FPesoAnterior = FPeso;
    FPesoEstavel = true;
    FPeso = 0;
    QuantidadeVezesPesoVerificado = 0;
    FStringProcessada = true;
    vSeqPesagemAnterior = sequencia;
}

// A weight field that is not a number keeps the previous weight, breaks a run of equal weights
// and leaves the frame not processed.
void TBalanca::decodificarPesoPosicional(const QString& quadro)
{
    const std::optional<double> peso = extrairPeso(quadro);
    FPeso = peso.value_or(FPesoAnterior);
    if (peso && FPeso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    if (FFormaEnvioPeso == ENVIO_COM_SEQUENCIA)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca == ESTABILIZACAO_POR_CARACTER
             && lerCaracterEstabilizacao(quadro) == FCaracterPesoEstavel)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca == ESTABILIZACAO_POR_REPETICAO
             && QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso)
        FPesoEstavel = true;
    else
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == ESTABILIZACAO_POR_REPETICAO)
        FPesoEstavel = false;
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = peso.has_value();
}

// A frame refused by the screening or without a number between its brackets keeps the previous
// weight and is not processed; a decoded one waits for its confirmation.
void TBalanca::decodificarPesoColchetes(const QString& quadro)
{
    const std::optional<double> peso = triarQuadroColchetes(quadro) ? extrairPesoColchetes(quadro) : std::nullopt;
    if (!peso) {
        manterLeituraAnterior();
        return;
    }
    FPeso = *peso;
    confirmarPeso();
}

// A weight between square brackets is taken on the third consecutive frame with the same value;
// until then the previous weight stands and the frame counts as not processed.
void TBalanca::confirmarPeso()
{
    if (FPeso == FPesoAnteriorChecagem)
        ++QuantidadeChecagemPeso;
    else
        QuantidadeChecagemPeso = 0;
    FPesoAnteriorChecagem = FPeso;
    if (QuantidadeChecagemPeso >= 2) {
        FStringProcessada = true;
    } else {
        FPeso = FPesoAnterior;
        FPesoEstavelAnterior = FPesoEstavel;
        FStringProcessada = false;
    }
}

void TBalanca::manterLeituraAnterior()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}
