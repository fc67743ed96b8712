// The scale message decoder: frame cutting for network scales, positional, sequence and
// square-bracket weight decoding, and stability by character or by repetition.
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
        const double sequencia = extrairSequencia(stringBalanca);
        if (sequencia != vSeqPesagemAnterior) {
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = sequencia;
            return;
        }
    }
    const bool colchetes = FProtocoloCapturaPeso == PROTOCOLO_COLCHETES;
    if (colchetes) {
        if (!triarQuadroColchetes(stringBalanca)) {
            manterLeituraAnterior();
            return;
        }
        FStringProcessada = true;
    }
    try {
        if (colchetes)
            FPeso = extrairPesoColchetes(stringBalanca);
        else
            decodificarPesoPosicional(stringBalanca);
    } catch (const std::exception&) {
        manterLeituraAnterior();
        return;
    }
    if (colchetes)
        confirmarPeso();
    else
        FStringProcessada = true;
}

QString TBalanca::geraStringLeitura(const QString& str)
{
    try {
        const qsizetype tamanho = FTamanhoBuffer != 0 ? FTamanhoBuffer : TAMANHO_QUADRO_PADRAO;
        FStringSerial += str;
        if (FStringSerial.size() < tamanho)
            return {};
        QString quadro;
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < FStringSerial.size() && inicio == 0; ++i)
            if (FStringSerial[i].unicode() == FCaracterInicioString)
                inicio = i + 1;
        if (inicio > 0) {
            const QString trecho = Trecho(FStringSerial, inicio + 1, tamanho);
            if (trecho.size() < tamanho) {
                ApagarInicio(FStringSerial, inicio - 1);
            } else {
                quadro = trecho;
                ApagarInicio(FStringSerial, tamanho + inicio);
            }
        }
        if (FStringSerial.size() > TAMANHO_MAXIMO_RECEBIDO)
            FStringSerial = FStringSerial.right(TAMANHO_MAXIMO_RECEBIDO);
        return quadro;
    } catch (const std::exception&) {
        FStringSerial.clear();
        return {};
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

double TBalanca::extrairPeso(const QString& quadro) const
{
    double peso = 0;
    if (!LerCampoNumerico(Trecho(RemoverQuebrasLinha(quadro), FPosicaoInicioPeso, FTamanhoPeso), peso))
        return FPesoAnterior;
    return peso / fatorDecimais();
}

// Finds the sequence number, which ends at the first space from its position on; the weight field
// starts right after that space.
double TBalanca::extrairSequencia(const QString& quadro)
{
    const QString limpo = RemoverQuebrasLinha(quadro);
    const QString resto = Trecho(limpo, FPosicaoInicioIndicadorPesagem, limpo.size());
    FTamanhoIndicadorPesagem = static_cast<qint16>(resto.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso = static_cast<qint16>(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    double sequencia = 0;
    if (!LerCampoNumerico(Trecho(limpo, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem), sequencia))
        return vSeqPesagemAnterior;
    return sequencia;
}

// The weight between square brackets, led by a sign or a digit when stable and by a U (or
// anything else) when not. Throws on a frame with nothing between the brackets.
double TBalanca::extrairPesoColchetes(const QString& quadro)
{
    QString texto = RemoverQuebrasLinha(quadro);
    RemoverPrimeiro(texto, QLatin1Char('['));
    RemoverPrimeiro(texto, QLatin1Char(']'));
    texto.replace(QLatin1Char('.'), QLocale().decimalPoint());
    if (texto.isEmpty())
        throw std::out_of_range("quadro sem peso entre colchetes");
    const QChar primeiro = texto.front();
    FPesoEstavel = primeiro == QLatin1Char('-') || Digito(primeiro);
    if (primeiro == QLatin1Char('U'))
        texto.remove(0, 1);
    double peso = 0;
    if (!LerNumeroRegional(texto, peso))
        return FPesoAnterior;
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

void TBalanca::decodificarPesoPosicional(const QString& quadro)
{
    FPeso = extrairPeso(quadro);
    if (FPeso == FPesoAnterior)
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
