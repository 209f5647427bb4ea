#pragma once
// A visitor for std::visit made of lambdas, one per alternative: Overloaded{[](const A&) {…}, …}.
namespace parlane {

template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
// Spelled out for compilers without class template argument deduction for aggregates (clang 14).
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace parlane
