// Signing up and signing in. The session is a cookie the server sets; the
// app keeps only the climber's id and name, to know whose outbox is whose
// when the phone starts without a signal.

import { useState } from '../vendor/htm/standalone.module.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { html, announce, navigate, PageTitle } from './ui.js';

// Only addresses inside the app: never another site after signing in.
export function safeNext(next) {
  if (typeof next !== 'string' || !next.startsWith('/') || next.startsWith('//') || next.includes('\\')) return '/';
  return next;
}

function Field({ id, label, type = 'text', value, onInput, autocomplete, hint, inputMode }) {
  return html`<div class="field">
    <label for=${id}>${label}</label>
    <input
      id=${id}
      name=${id}
      type=${type}
      value=${value}
      autocomplete=${autocomplete}
      inputmode=${inputMode}
      aria-describedby=${hint ? `${id}-hint` : undefined}
      onInput=${(e) => onInput(e.currentTarget.value)}
      required
    />
    ${hint && html`<p class="hint" id=${`${id}-hint`}>${hint}</p>`}
  </div>`;
}

export function AccountForm({ mode, session, next }) {
  const signUp = mode === 'signup';
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [show, setShow] = useState(false);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const target = safeNext(next);
  const other = signUp ? '/signin' : '/signup';
  const otherHref = target === '/' ? other : `${other}?next=${encodeURIComponent(target)}`;

  const submit = async (ev) => {
    ev.preventDefault();
    let problem = '';
    if (signUp && !name.trim()) problem = t.nameMissing;
    else if (!email.trim()) problem = t.emailMissing;
    else if (signUp && password.length < 8) problem = t.passwordTooShort;
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    setError('');
    try {
      const body = signUp ? { name: name.trim(), email: email.trim(), password } : { email: email.trim(), password };
      const reply = await api(signUp ? 'signup' : 'signin', { method: 'POST', body });
      session.signedIn(reply.climber);
      announce(t.signedInAs(reply.climber.name));
      navigate(target, { replace: true });
    } catch (e) {
      setError(e.message);
    } finally {
      setBusy(false);
    }
  };

  return html`<${PageTitle}>${signUp ? t.signUpTitle : t.signInTitle}<//>
    <form class="panel" onSubmit=${submit} novalidate aria-labelledby="page-title">
      ${signUp &&
      html`<${Field} id="name" label=${t.name} value=${name} onInput=${setName} autocomplete="name" />`}
      <${Field}
        id="email"
        label=${t.email}
        type="email"
        inputMode="email"
        value=${email}
        onInput=${setEmail}
        autocomplete="email"
      />
      <${Field}
        id="password"
        label=${t.password}
        type=${show ? 'text' : 'password'}
        value=${password}
        onInput=${setPassword}
        autocomplete=${signUp ? 'new-password' : 'current-password'}
        hint=${signUp ? t.passwordHint : undefined}
      />
      <label class="choice">
        <input type="checkbox" checked=${show} onChange=${(e) => setShow(e.currentTarget.checked)} />
        <span>${t.showPassword}</span>
      </label>
      ${error && html`<p class="notice notice-error" role="alert">${error}</p>`}
      <button type="submit" class="button primary" disabled=${busy}>
        ${busy ? t.working : signUp ? t.signUp : t.signIn}
      </button>
    </form>
    <p>${signUp ? t.haveAccount : t.noAccount} <a href=${otherHref}>${signUp ? t.signIn : t.signUp}</a></p>`;
}
