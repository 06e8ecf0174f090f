// The script the shell places in the page: the bridge, with the settings the shell wraps around it.
import { installPageBridge, type BridgePage, type PageBridgeSettings } from './pageBridge';

declare const kilomarkBridgeSettings: PageBridgeSettings;

installPageBridge(window as BridgePage, kilomarkBridgeSettings);
