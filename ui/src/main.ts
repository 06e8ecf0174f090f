import './app.css';
import { mount } from 'svelte';
import App from './App.svelte';
import { refuseStrayDrops } from './lib/frame/strayDrops';
import { answerTheShellsClose } from './lib/frame/windowClose';

refuseStrayDrops();
answerTheShellsClose();
mount(App, { target: document.getElementById('app')! });

// Under WebDriver only: a small entry for the tests (see the module).
if (navigator.webdriver === true) {
  void import('./lib/invoice/automationHook').then((hook) => hook.installAutomationHook());
}
