// Found before Qt's own header by the targets of plain code only (lib/ and
// the plain part of platform/), which link Qt Core and nothing else.
#error "plain code links Qt Core only: no QtTextToSpeech header here (screens and platform/ui may use it)"
