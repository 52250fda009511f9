// Checking in at the gym: the phone reads the code on the check-in screen
// and sends it as it is; the server judges it.

import { useEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { EventNav, loadMe } from './events.js';
import { decode, decodeFile, prepareDecoder } from './scanner.js';
import { html, announce, ErrorView, Loading, navigate, PageTitle, useLoad } from './ui.js';

function cameraProblem(error) {
  return error && error.name === 'NotAllowedError' ? t.cameraRefused : t.noCamera;
}

export function CheckIn({ eventId, session }) {
  const signedIn = !!session.climber;
  const state = useLoad(async () => {
    if (!signedIn) return null;
    const event = await api(`events/${eventId}`);
    return { event, me: await loadMe(eventId, event) };
  }, [eventId, signedIn]);
  const [scanning, setScanning] = useState(false);
  const [status, setStatus] = useState(null); // {kind, text}
  const [busy, setBusy] = useState(false);
  const videoRef = useRef(null);
  const streamRef = useRef(null);
  const lastSent = useRef('');
  const sendingRef = useRef(false);
  const aliveRef = useRef(true);

  const stopCamera = () => {
    if (streamRef.current) {
      for (const track of streamRef.current.getTracks()) track.stop();
      streamRef.current = null;
    }
    setScanning(false);
  };
  useEffect(
    () => () => {
      aliveRef.current = false;
      stopCamera();
    },
    [],
  );

  const show = (kind, text) => {
    setStatus({ kind, text });
    announce(text);
  };

  // Sends a payload read from a code; true when the climber is checked in.
  const send = async (payload) => {
    sendingRef.current = true;
    setBusy(true);
    try {
      await api(`events/${eventId}/checkin`, { method: 'POST', body: { payload } });
      if (!aliveRef.current) return true;
      stopCamera();
      announce(t.checkedInGoCard);
      navigate(`/events/${eventId}/card`, { replace: true });
      return true;
    } catch (e) {
      if (aliveRef.current) show('error', e.message);
      return false;
    } finally {
      sendingRef.current = false;
      if (aliveRef.current) setBusy(false);
    }
  };

  const startCamera = async () => {
    setStatus(null);
    lastSent.current = '';
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      show('error', t.noCamera);
      return;
    }
    let stream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({
        video: { facingMode: { ideal: 'environment' } },
        audio: false,
      });
    } catch (e) {
      show('error', cameraProblem(e));
      return;
    }
    if (!aliveRef.current) {
      for (const track of stream.getTracks()) track.stop();
      return;
    }
    streamRef.current = stream;
    setScanning(true);
    try {
      await prepareDecoder();
    } catch {
      stopCamera();
      show('error', t.serverError);
    }
  };

  // The scanning loop, while the camera runs.
  useEffect(() => {
    if (!scanning) return undefined;
    const video = videoRef.current;
    video.srcObject = streamRef.current;
    video.play().catch(() => {});
    let stopped = false;
    let timer = 0;
    const tick = async () => {
      if (stopped) return;
      if (!sendingRef.current && video.readyState >= 2) {
        let text = null;
        try {
          text = await decode(video, video.videoWidth, video.videoHeight);
        } catch {
          text = null;
        }
        // The same code is not sent twice in a row: its answer would not change.
        if (text && text !== lastSent.current && !stopped) {
          lastSent.current = text;
          if (await send(text)) return;
        }
      }
      if (!stopped) timer = setTimeout(tick, 200);
    };
    timer = setTimeout(tick, 100);
    return () => {
      stopped = true;
      clearTimeout(timer);
      video.srcObject = null;
    };
  }, [scanning]);

  const onPhoto = async (ev) => {
    const file = ev.currentTarget.files && ev.currentTarget.files[0];
    ev.currentTarget.value = '';
    if (!file) return;
    setBusy(true);
    let text = null;
    try {
      text = await decodeFile(file);
    } catch {
      text = null;
    }
    setBusy(false);
    if (!text) {
      show('error', t.noCodeInPhoto);
      return;
    }
    show('info', t.sending);
    await send(text);
  };

  if (!signedIn) {
    return html`<${PageTitle}>${t.checkInTitle}<//>
      <p><a class="button primary" href=${`/signin?next=${encodeURIComponent(`/events/${eventId}/checkin`)}`}>${t.signIn}</a></p>`;
  }
  if (state.loading && !state.data) return html`<${PageTitle}>${t.checkInTitle}<//><${Loading} />`;
  if (state.error) return html`<${PageTitle}>${t.checkInTitle}<//><${ErrorView} error=${state.error} onRetry=${state.reload} />`;
  const { me } = state.data;
  const nav = html`<${EventNav} eventId=${eventId} current="checkin" me=${me} />`;
  if (!me.registered) {
    return html`<${PageTitle}>${t.checkInTitle}<//>${nav}
      <p class="notice">${t.registerFirst}</p>
      <p><a class="button primary" href=${`/events/${eventId}`}>${t.registerTitle}</a></p>`;
  }
  if (me.checkedIn) {
    return html`<${PageTitle}>${t.checkInTitle}<//>${nav}
      <p class="notice notice-ok">${t.alreadyCheckedIn}</p>
      <p><a class="button primary" href=${`/events/${eventId}/card`}>${t.cardTab}</a></p>`;
  }
  return html`<${PageTitle}>${t.checkInTitle}<//>${nav}
    <p>${t.checkInHelp}</p>
    ${scanning
      ? html`<div class="camera">
          <video ref=${videoRef} class="camera-view" muted playsinline autoplay aria-label=${t.cameraView}></video>
          <p class="muted" role="status">${busy ? t.sending : t.scanning}</p>
          <button type="button" class="button" onClick=${stopCamera}>${t.stopCamera}</button>
        </div>`
      : html`<p><button type="button" class="button primary" onClick=${startCamera} disabled=${busy}>${t.startCamera}</button></p>`}
    ${status && html`<p class=${`notice notice-${status.kind}`} id="checkin-status">${status.text}</p>`}
    <div class="field">
      <label for="code-photo">${t.choosePhoto}</label>
      <input id="code-photo" type="file" accept="image/*" capture="environment" onChange=${onPhoto} disabled=${busy} />
    </div>`;
}
